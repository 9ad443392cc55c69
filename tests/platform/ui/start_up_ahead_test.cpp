/*
 * Checks that skin images decoded ahead on other threads match those loaded directly, and that
 * releasing the skin meanwhile leaves it empty. Both tests start from a loaded skin and share the
 * global `skin` with the decoding.
 */
#include "ui/platform/start_up_ahead.hpp"

#include <gtest/gtest.h>

#include "shell/settings.hpp"
#include "support/qt_app.hpp"
#include "support/test_support.hpp"
#include "ui/platform/skin.hpp"

using namespace tovik;

namespace {

const std::vector<SkinRole> kRoles = {SkinRole::Logo,          SkinRole::SearchHeader, SkinRole::SearchBody,
                                      SkinRole::SearchArrows,  SkinRole::StatusIcon,   SkinRole::CacheTypeIcon,
                                      SkinRole::GpsMonitorIcon};

class StartUpAheadThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    tovik::test::qt_test_app();
    settings = Settings();
    set_skin_root(utf8_to_u16(test::source_path("resources/share/Skin")));
    ASSERT_TRUE(load_skin(console_owner(), 480, 640));
  }
  void TearDown() override {
    release_skin();
    set_skin_root(u"");
  }
};

}  // namespace

TEST_F(StartUpAheadThreads, SkinImagesDecodedAheadAreTheFilesImages) {
  {
    StartUpAhead ahead;
    ahead.start_skin(kRoles);
    // The window's thread asks for the same images meanwhile, last first.
    for (auto role = kRoles.rbegin(); role != kRoles.rend(); ++role) EXPECT_FALSE(skin.image(*role).empty());
  }
  for (SkinRole role : kRoles) {
    const SkinImageFile& file = skin.files[static_cast<std::size_t>(role)];
    SkinImage fresh;
    // Decodes the file again with the role's own key colour, white for the GPS monitor, as a
    // reference for the pixel comparison.
    ASSERT_TRUE(load_skin_image(file.folder, file.name, fresh,
                                role == SkinRole::GpsMonitorIcon ? kSkinWhite : kSkinTransparent));
    EXPECT_TRUE(skin.image(role).surface == fresh.surface) << static_cast<int>(role);
    EXPECT_EQ(skin.image(role).width, fresh.width);
  }
}

TEST_F(StartUpAheadThreads, ASkinReleasedWhileDecodingAheadStaysEmpty) {
  StartUpAhead ahead;
  ahead.start_skin(kRoles);
  release_skin();
  // Waiting first matters: a result delivered after the release would otherwise escape the check.
  ahead.join();
  for (SkinRole role : kRoles) EXPECT_TRUE(skin.image(role).empty()) << static_cast<int>(role);
}
