// A device frame over a throw-away data root with the shipped skin loaded for
// the screen, the list arrays allocated, the network out of reach (offline
// mode) and the messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <memory>

#include "platform/registry.hpp"
#include "platform/text.hpp"
#include "shell/paths.hpp"
#include "shell/settings.hpp"
#include "shell/skin_layout.hpp"
#include "store/cache_list.hpp"
#include "store/cache_list_files.hpp"
#include "store/cache_record.hpp"
#include "support/test_support.hpp"
#include "ui/platform/device_frame.hpp"
#include "ui/platform/skin.hpp"

#include "support/qt_app.hpp"

namespace tovik::test {

inline QApplication& ui_app() { return qt_test_app(); }

// Holds what the view tests share: a temporary root, a sink that records messages and the frame
// the views live in. SetUp builds it all through use_screen, and helpers add caches, fetch menu
// actions and take pictures. The skin, settings, cache_list and current_cache are globals, so
// TearDown resets them for the next test. A derived SetUp must call this one before it changes
// settings or opens a view.
class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override { use_screen(480, 640); }
  void TearDown() override {
    // The frame goes first, so its views are destroyed while the skin, lists and settings they use
    // still exist.
    frame.reset();
    release_skin();
    // The paths are taken back before root is destroyed, which happens after TearDown, so that no
    // global still points into the temporary folder.
    set_skin_root(u"");
    set_data_root_override(u"");
    set_registry_file_path(u"");
    free_cache_list();
    current_cache = CacheRecord{};
    settings = Settings();
  }
  // May be called again in a test for another screen size: frame, skin, settings and list start
  // anew, while the files under root stay. The application must exist before any widget, hence
  // ui_app first.
  void use_screen(int w, int h) {
    ui_app();
    frame.reset();
    release_skin();
    settings = Settings();
    settings.REG_OFFLINE_MODE = 1;
    settings.REG_DISTANCE_MEASURE = 0;
    // Sets the size of the arrays allocated below, and so the limit of 100 entries for add_cache.
    settings.REG_CACHE_LIST_MAX = 100;
    set_registry_file_path(root.upath() + u"/registry");
    set_data_root_override(root.upath() + u"/data");
    set_skin_root(utf8_to_u16(source_path("resources/share/Skin")));
    ASSERT_TRUE(load_skin(&sink, w, h));
    ASSERT_TRUE(allocate_cache_list(settings.REG_CACHE_LIST_MAX));
    cache_list.cache_count = 0;
    cache_list.list_from_file = false;
    cache_list.paging = {};
    frame = std::make_unique<DeviceFrame>(QSize(w, h));
    frame->show();
    // Waits until the window is really on the screen, since focus, clicks and grabbed pictures
    // depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
  }
  // One list entry; with a record when `stored`.
  CacheSummary& add_cache(std::u16string code, std::u16string title, std::u16string lat, std::u16string lon,
                          bool stored = false) {
    // Takes the next free slot and counts it in one step; the caller must keep within the
    // allocated 100 entries. The returned reference points into cache_list and ends with it.
    CacheSummary& s = cache_list.summaries[cache_list.cache_count++];
    s = CacheSummary{};
    s.cache_code = code;
    s.cache_title = title;
    s.byWhom = u"Owner of " + title;
    s.latitude = lat;
    s.longitude = lon;
    s.difficulty = u"1.5";
    s.terrain = u"2";
    s.guid = u"guid-" + code;
    if (stored) {
      // save_cache_record writes current_cache, so the global is filled, saved and emptied again.
      // A record loaded earlier is lost; load it after the last add_cache.
      current_cache = CacheRecord{};
      current_cache.cache_code = code;
      current_cache.cache_title = title;
      current_cache.byWhom = s.byWhom;
      // The degree and minute texts are fixed, while lat and lon go only into the decimal fields.
      // The two agree for 35.69397, because 41.638 / 60 is about 0.69397.
      current_cache.latitude = u"35 41.638";
      current_cache.longitude = u"139 49.703";
      current_cache.latitude_decimal = lat;
      current_cache.longitude_decimal = lon;
      // The record counts in halves: the summary's 1.5 is 3 here, and its terrain 2 is 4.
      current_cache.difficulty = 3;
      current_cache.terrain = 4;
      current_cache.cache_type = 2;
      current_cache.cache_size = 2;
      current_cache.placed = u"4 Jan 09";
      current_cache.location = u"Tokyo, Japan";
      current_cache.description = u"<p>The cache is behind the <b>old oak</b>.</p>";
      current_cache.hint = u"under the root";
      current_cache.log_count = 1;
      current_cache.logs[0].log_post_type = 2;
      current_cache.logs[0].log_post_date = u"1 Feb 09";
      current_cache.logs[0].log_post_byWhom = u"finder";
      current_cache.logs[0].log_post_comment = u"Found it quickly.";
      EXPECT_TRUE(report(&sink, save_cache_record(kCacheDbFolder, code)));
      current_cache = CacheRecord{};
    }
    return s;
  }
  void write_list() { ASSERT_TRUE(report(&sink, write_cache_list(kHttpLogFolder, kPreviousListFile, false))); }
  // Opens the menu with the right soft key so that the enabled states are current, looks the
  // action up as command_ and its id, and hides the menu again. Returns null for a command the
  // menu lacks. Call it again after a change of state.
  QAction* action(int id) {
    frame->soft_keys()->press_right();
    QAction* a = frame->soft_keys()->menu()->findChild<QAction*>(QStringLiteral("command_%1").arg(id));
    frame->soft_keys()->menu()->hide();
    return a;
  }
  // The cell as it looks drawn over a background colour.
  static QImage cell_over(SkinRole role, int column, int row, QColor background) {
    QSize size = skin.cell_size(role);
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // Filled before drawing, so that the see-through parts of the cell show the background and not
    // undefined pixels.
    img.fill(background);
    QPainter p(&img);
    draw_skin_cell(p, 0, 0, role, column, row);
    return img;
  }
  void save_shot(QWidget* w, const std::string& name) {
    // Takes the whole frame and not just w; the size goes into the name, as in
    // merge_window_480x640.png.
    QImage shot = frame->grab().toImage();
    std::string file =
        output_path(name + "_" + std::to_string(frame->width()) + "x" + std::to_string(frame->height()) + ".png");
    EXPECT_TRUE(shot.save(QString::fromStdString(file)));
    (void)w;
  }
  std::vector<std::u16string> codes() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < cache_list.cache_count; ++i) out.push_back(cache_list.summaries[i].cache_code);
    return out;
  }

  TempDir root;
  RecordingSink sink;
  // Declared last, so it is destroyed before the sink and the root even without TearDown.
  std::unique_ptr<DeviceFrame> frame;
};

}  // namespace tovik::test
