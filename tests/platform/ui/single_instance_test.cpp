// One Tovik a user: a second start finds the first and asks it to come
// forward; a socket left behind by a crashed instance is taken over; the
// socket lies where only the user can reach it.
#include "ui/platform/single_instance.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>

#include "support/qt_app.hpp"
#include "support/test_support.hpp"

namespace tovik {
namespace {

struct SingleInstanceTest : ::testing::Test {
  test::TempDir runtime;
  QByteArray old_runtime = qgetenv("XDG_RUNTIME_DIR");
  void SetUp() override {
    test::qt_test_app();
    qputenv("XDG_RUNTIME_DIR", runtime.path().c_str());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", old_runtime); }
};

TEST_F(SingleInstanceTest, ASecondStartRaisesTheFirst) {
  SingleInstance first(QStringLiteral("/home/u/.config/tovik/registry"));
  EXPECT_FALSE(first.another_is_running());
  ASSERT_TRUE(first.listen());
  EXPECT_TRUE(QFileInfo(first.server_name()).absolutePath() == QString::fromStdString(runtime.path()));
  QSignalSpy raised(&first, &SingleInstance::raise_requested);

  SingleInstance second(QStringLiteral("/home/u/.config/tovik/registry"));
  EXPECT_EQ(second.server_name(), first.server_name());
  EXPECT_TRUE(second.another_is_running());
  EXPECT_TRUE(raised.wait(2000));
  EXPECT_FALSE(second.listen());
  EXPECT_TRUE(second.found_another());

  // Another registry is another user's or another data set's instance.
  SingleInstance other(QStringLiteral("/elsewhere/registry"));
  EXPECT_NE(other.server_name(), first.server_name());
  EXPECT_FALSE(other.another_is_running());
}

TEST_F(SingleInstanceTest, ASocketLeftBehindIsTakenOver) {
  QString name;
  {
    SingleInstance crashed(QStringLiteral("key"));
    ASSERT_TRUE(crashed.listen());
    name = crashed.server_name();
    // A crash leaves the socket file without a listener.
    ASSERT_EQ(::link(name.toLocal8Bit().constData(), (name + ".kept").toLocal8Bit().constData()), 0);
  }
  ASSERT_EQ(::rename((name + ".kept").toLocal8Bit().constData(), name.toLocal8Bit().constData()), 0);
  SingleInstance next(QStringLiteral("key"));
  EXPECT_FALSE(next.another_is_running());
  EXPECT_TRUE(next.listen());
  EXPECT_FALSE(next.found_another());
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketIsInAFolderOfTheUserAlone) {
  qunsetenv("XDG_RUNTIME_DIR");
  SingleInstance instance(QStringLiteral("key"));
  ASSERT_TRUE(instance.listen());
  struct stat st;
  ASSERT_EQ(::lstat(QFileInfo(instance.server_name()).absolutePath().toLocal8Bit().constData(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, ::getuid());
  EXPECT_EQ(st.st_mode & 077, 0u);
}

}  // namespace
}  // namespace tovik
