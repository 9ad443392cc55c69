/*
 * Checks the registry store, which holds typed values as raw bytes under keys and writes them to
 * one text file. The tests fill a Registry through set, then read it back through a second object
 * on the same file or through queries that take the room of the caller's buffer. Load, parse and
 * save report failure by their result.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/fs.hpp"
#include "platform/registry.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::TempDir;

TEST(Registry, RoundTripsEveryTypeThroughItsFile) {
  TempDir dir;
  std::u16string file = dir.upath() + u"/cfg/tovik/registry";
  Registry reg(file);
  ASSERT_TRUE(reg.load());  // no file yet: empty
  reg.set("A\\B", "n", RegValue::dword(0xDEADBEEF));
  reg.set("A\\B", "s", RegValue::sz(u"a \"quoted\" \\ text\nwith \u00E9 and \U0001F600"));
  // The length is given because the data starts with a zero byte, which would otherwise end the
  // string at once.
  reg.set("A\\B", "bin", RegValue::binary(std::string("\x00\x01\xff", 3)));
  // An SZ that does not end in a zero keeps its exact bytes.
  RegValue odd;
  odd.type = RegType::Sz;
  odd.bytes = "abc";
  reg.set("A\\B\\C", "odd", odd);
  ASSERT_TRUE(reg.save());

  struct stat st;
  ASSERT_EQ(::stat(native_path(file).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(native_path(dir.upath() + u"/cfg/tovik").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A second object, so that the values can only come from the file.
  Registry back(file);
  ASSERT_TRUE(back.load());
  EXPECT_EQ(back.query_dword("A\\B", "n"), 0xDEADBEEFu);
  EXPECT_EQ(back.query_sz("A\\B", "s", 512), u"a \"quoted\" \\ text\nwith \u00E9 and \U0001F600");
  EXPECT_EQ(back.query_binary("A\\B", "bin", 256), std::string("\x00\x01\xff", 3));
  ASSERT_NE(back.query("A\\B\\C", "odd"), nullptr);
  EXPECT_EQ(back.query("A\\B\\C", "odd")->bytes, "abc");
  EXPECT_FALSE(back.query("A\\B", "missing"));
}

TEST(Registry, QueriesAnswerLikeARegistryWithABufferOfGivenRoom) {
  Registry reg;
  // Kept as the bytes 07 00 00 00, which read as UTF-16 below are the unit 7 and a closing zero.
  reg.set("K", "dw", RegValue::dword(7));
  reg.set("K", "text", RegValue::sz(u"hello"));  // 12 bytes with the zero
  EXPECT_EQ(reg.query_sz("K", "text", 12), u"hello");
  EXPECT_FALSE(reg.query_sz("K", "text", 11));
  // The stored type is not checked: a DWORD read as text gives its bytes.
  EXPECT_EQ(reg.query_sz("K", "dw", 512), std::u16string(1, char16_t(7)));
  EXPECT_FALSE(reg.query_dword("K", "text"));  // does not fit in 4 bytes
}

TEST(Registry, MalformedFileLoadsEmptyAndFails) {
  for (std::string bad :
       {"\"x\"=dword:1\n", "[K]\n\"x\"=dword:12345678z\n", "[K]\nx=sz:\"a\"\n", "[K]\n\"x\"=sz:\"unterminated\n",
        "[K]\n\"x\"=hex(3):0g\n", "[K\n", "[K]\n\"x\"=hex(3):00,\n"}) {
    Registry reg;
    EXPECT_FALSE(reg.parse(bad)) << bad;
    // Where [K] was read before the bad line, it must not remain either.
    EXPECT_FALSE(reg.has_key("K")) << bad;
  }
}

TEST(Registry, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  std::u16string file = dir.upath() + u"/registry";
  Registry reg(file);
  reg.set("K", "v", RegValue::dword(1));
  ASSERT_TRUE(reg.save());
  std::string before = tovik::test::read_text_file(dir.file("registry"));
  // 4000 characters cannot fit in the 1024 bytes allowed below, so the write fails.
  reg.set("K", "long", RegValue::sz(std::u16string(4000, u'x')));
  {
    // The inner block lifts the limit again before the folder is examined.
    tovik::test::FileSizeLimit limit(1024);
    EXPECT_FALSE(reg.save());
  }
  EXPECT_EQ(tovik::test::read_text_file(dir.file("registry")), before);
  EXPECT_EQ(tovik::list_folder(dir.upath(), false), std::vector<std::u16string>{u"registry"});  // no temporary left
}
