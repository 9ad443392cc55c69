#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <atomic>
#include <climits>
#include <thread>

#include "platform/fs.hpp"
#include "site/images.hpp"
#include "store/cache_paths.hpp"
#include "ui/platform/progress_window.hpp"
#include "ui/platform/tap_and_hold.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/html_view.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {

class CacheDetailViewTest : public test::ViewsTest {
 protected:
  CacheDetailView* open_stored() {
    add_cache(u"GCAAA1", u"Oak & <Tree>", u"35.69396", u"139.82838", true);
    write_list();
    EXPECT_TRUE(report(&sink, load_cache_record(u"GCAAA1")));
    return open_cache_detail_view(frame.get(), 0);
  }
};

}  // namespace

TEST_F(CacheDetailViewTest, ButtonsFollowTheRecordAndTheKeysMoveTheFocus) {
  CacheDetailView* view = open_stored();
  EXPECT_FALSE(view->three_columns());
  EXPECT_TRUE(view->button_enabled(0));  // description
  EXPECT_TRUE(view->button_enabled(4));  // hint
  EXPECT_TRUE(view->button_enabled(1));  // logs
  EXPECT_TRUE(view->button_enabled(5));  // map
  // The drawn buttons are the strip's cells in the row of their state.
  QImage screen = view->render();
  QRect hint = view->button_rect(4), map = view->button_rect(5);
  EXPECT_EQ(screen.copy(hint), cell_over(SkinRole::DetailButton, 1, 0, Qt::white));
  EXPECT_EQ(screen.copy(map), cell_over(SkinRole::DetailButton, 3, 0, Qt::white));

  // No focus: Down focuses Description, Up the bottom-right button.
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->focus_index(), 0);
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(view->focus_index(), 4);
  QTest::keyClick(view, Qt::Key_Up);
  EXPECT_EQ(view->focus_index(), 7);
  QTest::keyClick(view, Qt::Key_Down);
  EXPECT_EQ(view->focus_index(), 4);
  // Enter on Hint shows the hint in the viewer.
  QTest::keyClick(view, Qt::Key_Return);
  auto* html = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(html);
  EXPECT_TRUE(html->browser()->toPlainText().contains("under the root"));
  html->on_command(kCommandBack);
  EXPECT_EQ(frame->top_view(), view);
  // A tap on Description shows the escaped header and the description.
  QPoint at = view->button_rect(0).center();
  QTest::mousePress(view, Qt::LeftButton, {}, at);
  EXPECT_EQ(view->pressed_button(), 1);
  QTest::mouseRelease(view, Qt::LeftButton, {}, at);
  html = qobject_cast<HtmlView*>(frame->top_view());
  ASSERT_TRUE(html);
  QString text = html->browser()->toPlainText();
  EXPECT_TRUE(text.contains("Oak & <Tree>"));
  EXPECT_TRUE(text.contains("N 35 41.638 / E 139 49.703"));
  EXPECT_TRUE(text.contains("old oak"));
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(CacheDetailViewTest, LandscapeAndSquareScreensUseThreeColumns) {
  for (QSize size : {QSize(320, 240), QSize(240, 240)}) {
    use_screen(size.width(), size.height());
    CacheDetailView* view = open_stored();
    EXPECT_TRUE(view->three_columns());
    // Waypoints and Note stand in the middle column, Note above Waypoints.
    EXPECT_NEAR(view->button_rect(7).x() + view->button_rect(7).width() / 2, size.width() / 2, 1);
    EXPECT_LT(view->button_rect(7).y(), view->button_rect(3).y());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->focus_index(), 6);  // GPS
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->focus_index(), 2);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->focus_index(), 3);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->focus_index(), 7);
  }
}

TEST_F(CacheDetailViewTest, TheGridFillsTheSpaceBetweenHeaderAndBar) {
  for (QSize size : {QSize(240, 320), QSize(320, 240), QSize(480, 640), QSize(640, 480), QSize(240, 240),
                     QSize(320, 320), QSize(220, 176), QSize(176, 220)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    use_screen(size.width(), size.height());
    CacheDetailView* view = open_stored();
    const int F = view->header_height();
    // The shipped skin's buttons fit under the header on every screen: no
    // row under the soft-key bar, no scrolling the header away.
    EXPECT_LE(view->content_height(), view->height());
    int top = INT_MAX, bottom = 0;
    for (int i = 0; i < 8; ++i) {
      QRect b = view->button_rect(i);
      EXPECT_GE(b.top(), F) << "button " << i << " runs into the header";
      for (int j = i + 1; j < 8; ++j) EXPECT_FALSE(b.intersects(view->button_rect(j))) << i << " and " << j;
      top = std::min(top, b.top());
      bottom = std::max(bottom, b.bottom() + 1);
    }
    if (view->content_height() <= view->height()) {
      // As much room under the last row as above the first: no blank band.
      EXPECT_LE(bottom, view->height());
      EXPECT_LE(std::abs((top - F) - (view->height() - bottom)), 5) << top - F << " " << view->height() - bottom;
    } else {
      // Too small for the grid under the header: the view scrolls to the
      // focused button.
      QTest::keyClick(view, Qt::Key_Up);  // the bottom-right button
      QRect b = view->button_rect(view->focus_index());
      EXPECT_GT(view->scroll(), 0);
      EXPECT_GE(b.top() - view->scroll(), 0);
      EXPECT_LE(b.bottom() - view->scroll(), view->height() - 1);
      QTest::keyClick(view, Qt::Key_Down);  // back to the top row
      EXPECT_EQ(view->scroll(), 0);
    }
  }
}

TEST_F(CacheDetailViewTest, MenuGreysWhatOfflineModeAndLaterWorkCannotDo) {
  open_stored();
  for (int id : {detail_cmd::ReloadCache, detail_cmd::FindNearBy, detail_cmd::OpenWebBrowser, detail_cmd::GalleryImages,
                 detail_cmd::PostLog})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  EXPECT_TRUE(action(detail_cmd::StaticMap)->isEnabled());
  for (int id : {detail_cmd::FoundIt, detail_cmd::DidNotFind, detail_cmd::FieldNotes})
    EXPECT_TRUE(action(id)->isEnabled()) << id;
  settings.REG_OFFLINE_MODE = 0;
  EXPECT_TRUE(action(detail_cmd::OpenWebBrowser)->isEnabled());
  EXPECT_TRUE(action(detail_cmd::PostLog)->isEnabled());
  EXPECT_FALSE(action(detail_cmd::GalleryImages)->isEnabled());  // no gallery images
}

TEST_F(CacheDetailViewTest, AMissingImageIsAPictureAtItsOwnSizeAndItsLinkIsAnImageLink) {
  open_stored();
  current_cache.cache_code = u"GCAAA1";
  std::u16string doc =
      u"<a href='Tvk_IMAGE-http://127.0.0.1:9/pics/missing.png'><img src='http://127.0.0.1:9/pics/missing.png' "
      u"width='200' height='120'></a><p>after</p>";
  HtmlView* html = show_html(frame.get(), doc);
  QTest::qWait(20);
  // Laid out once the viewer was on the screen with its soft keys.
  EXPECT_TRUE(html->browser()->on_screen_at_first_request());
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");

  // The skin's picture, keyed: no magenta, and drawn at its own size in the
  // middle of the 200 x 120 box, not stretched over it.
  QImage shot = html->browser()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect drawn;
  for (int y = 0; y < std::min(shot.height(), 4 + 120); ++y)  // the box, not the text after it
    for (int x = 0; x < std::min(shot.width(), 4 + 200); ++x) {
      QRgb c = shot.pixel(x, y) & 0xFFFFFF;
      EXPECT_NE(c, kSkinTransparent & 0xFFFFFF) << x << "," << y;
      if (c == 0xFFFFFF) continue;
      drawn = drawn.united(QRect(x, y, 1, 1));
      if (HasFailure()) return;
    }
  const QImage picture = stored_image_for(u"http://127.0.0.1:9/pics/missing.png");
  ASSERT_FALSE(picture.isNull());
  EXPECT_LE(drawn.width(), picture.width() + 2);
  EXPECT_LE(drawn.height(), picture.height() + 2);
  EXPECT_NEAR(drawn.center().x(), 4 + 100, 4);  // the document margin, then half the box
  EXPECT_NEAR(drawn.center().y(), 4 + 60, 4);
  EXPECT_EQ(placeholder_in_box(picture, QSize(200, 120)).size(), QSize(200, 120));

  // A tap on it is the image link: offline, the download is refused with
  // 1190 (not "File not found" for a link read as empty).
  QTest::mouseClick(html->browser()->viewport(), Qt::LeftButton, {}, drawn.center());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1190});
}

TEST_F(CacheDetailViewTest, ViewerTakesImagesOnlyFromTheStoreAndRefusesOtherLinks) {
  open_stored();
  current_cache.cache_code = u"GCAAA1";
  // A stored picture of the cache, and one that is only on the network.
  auto folder = image_folder(ImageKind::CacheImage, u"GCAAA1");
  ASSERT_TRUE(folder);
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(QString::fromStdU16String(stored_image_name(u"http://127.0.0.1:9/pics/stored.png", *folder))));
  std::u16string doc =
      u"<a name='top'></a><img src=\"http://127.0.0.1:9/pics/stored.png\"><img "
      u"src=\"http://127.0.0.1:9/pics/missing.png\">"
      u"<a href=\"http://127.0.0.1:9/page\">web</a><script>document.write('ran')</script>";
  HtmlView* html = show_html(frame.get(), doc);
  QTest::qWait(20);
  EXPECT_GE(html->browser()->requests(), 2);
  // The stored picture from its file, the missing one with the skin's
  // NO_IMAGE.png: both from the disk, neither from the network.
  EXPECT_EQ(html->browser()->answered(), 2);
  EXPECT_FALSE(html->browser()->toPlainText().contains("ran"));

  // Offline, every link but a stored image is refused with 1190; online, only
  // web addresses reach the browser.
  html->follow_link("http://127.0.0.1:9/page");
  EXPECT_EQ(sink.numbers(), std::vector<int>{1190});
  settings.REG_OFFLINE_MODE = 0;
  settings.REG_BROWSER_PATH = u"/nonexistent/browser";
  sink.clear();
  html->follow_link("file:///etc/passwd");
  html->follow_link("javascript:alert(1)");
  ASSERT_EQ(sink.numbers(), (std::vector<int>{1015, 1015}));
  EXPECT_NE(sink.messages()[0].text.find(u"file:///etc/passwd"), std::u16string::npos);

  // A stored file that is not an image is never handed to the opener.
  write_file_atomic(stored_image_name(u"http://127.0.0.1:9/x/fake.jpg", *folder), "#!/bin/sh\n");
  sink.clear();
  html->follow_link("Tvk_IMAGE-http://127.0.0.1:9/x/fake.jpg");
  EXPECT_EQ(sink.numbers(), std::vector<int>{1087});
  // A missing image offline: 1190, nothing fetched.
  settings.REG_OFFLINE_MODE = 1;
  sink.clear();
  html->follow_link("Tvk_IMAGE-http://127.0.0.1:9/x/absent.jpg");
  EXPECT_EQ(sink.numbers(), std::vector<int>{1190});

  // The selection copy.
  QTextCursor c = html->browser()->textCursor();
  c.select(QTextCursor::Document);
  html->browser()->setTextCursor(c);
  html->on_command(html_cmd::Copy);
  EXPECT_TRUE(QApplication::clipboard()->text().contains("web"));
  // The pop-up of the page takes its entries from the view's table: Copy
  // copies, Paste stays greyed.
  QApplication::clipboard()->clear();
  TapAndHold* gesture = tap_and_hold_of(html->browser()->viewport());
  ASSERT_TRUE(gesture);
  gesture->popup_at(QPoint(10, 10));
  QMenu* menu = gesture->open_menu();
  ASSERT_TRUE(menu);
  QAction* copy = menu->findChild<QAction*>(QStringLiteral("command_%1").arg(html_cmd::Copy));
  QAction* paste = menu->findChild<QAction*>(QStringLiteral("command_%1").arg(html_cmd::Paste));
  ASSERT_TRUE(copy && paste);
  EXPECT_FALSE(paste->isEnabled());
  ASSERT_TRUE(copy->isEnabled());
  copy->trigger();
  menu->close();
  EXPECT_TRUE(QApplication::clipboard()->text().contains("web"));
}

TEST(ProgressWindow, PollsAFakeWorkerAndAbortStopsIt) {
  test::ui_app();
  std::atomic<int> index{0};
  std::atomic<bool> running{true}, abort{false};
  std::atomic<int> done_after_abort{-1};
  std::thread worker([&] {
    for (int i = 1; i <= 1000 && !abort; ++i) {
      index = i;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done_after_abort = index.load();
    running = false;
  });
  ProgressSource src;
  src.running = [&] { return running.load(); };
  src.text = [&] { return u"Downloading (" + std::u16string(1, u'0' + index % 10) + u")"; };
  src.position = [&] { return index.load(); };
  src.range = [] { return 1000; };
  src.abort = [&] { abort = true; };
  ProgressWindow window(src);
  window.show();
  QTRY_VERIFY_WITH_TIMEOUT(window.bar()->value() > 1, 5000);
  EXPECT_EQ(window.bar()->maximum(), 1000);
  EXPECT_TRUE(window.status()->text().startsWith("Downloading"));
  QTest::mouseClick(window.abort_button(), Qt::LeftButton);
  EXPECT_FALSE(window.abort_button()->isEnabled());
  EXPECT_EQ(window.status()->text(), "Aborting...");
  QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
  worker.join();
  EXPECT_LT(done_after_abort.load(), 1000);
}

TEST_F(CacheDetailViewTest, Screenshots) {
  for (QSize size : {QSize(240, 320), QSize(480, 640)}) {
    use_screen(size.width(), size.height());
    CacheDetailView* view = open_stored();
    QTest::keyClick(view, Qt::Key_Down);
    QTest::qWait(20);
    save_shot(view, "cache_detail");
    view->on_command(detail_cmd::Description);
    QTest::qWait(20);
    save_shot(view, "html_view");
  }
}
