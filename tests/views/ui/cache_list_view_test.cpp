/*
 * Drives the cache list view through menu actions, keys and directly rendered rows, then checks
 * the order of the caches, the state of the menu, the soft key text and the message numbers. Tests
 * fill the global cache list before the view opens; some then change settings, summaries or the
 * GPS state behind the open view. Row indexes count the caches from 0, and a footer row follows
 * the last one. Answers to question boxes go to the sink before the command that asks. Drawing is
 * checked by comparing pixels with skin cells laid over the expected background.
 */
#include <QListView>
#include <QPushButton>
#include <ctime>

#include "gps/gps_fix.hpp"
#include "ui/platform/fonts.hpp"
#include "ui/views/cache_detail_view.hpp"
#include "ui/views/cache_list_row.hpp"
#include "ui/views/cache_list_view.hpp"
#include "ui/views/html_view.hpp"
#include "views/cache_sort.hpp"
#include "views_fixture.hpp"

using namespace tovik;

namespace {

class CacheListViewTest : public test::ViewsTest {
 protected:
  // The GPS state and the location prompt live outside the view and would outlast a test, so both
  // are put back before the base class takes down its own state.
  void TearDown() override {
    reset_fix(true);
    CacheListView::set_location_prompt(nullptr);
    test::ViewsTest::TearDown();
  }
  // Three caches whose list, name and distance orders differ, so a sort that does nothing is
  // noticed. The list order is GCAAA1, GCBBB2, GCCCC3; by name it is Bridge, Canal, Oak Tree; a
  // fix at 35.69, 139.70 puts GCCCC3 first. Only GCAAA1 is added with the last argument true, and
  // it is the one that can be opened offline.
  void three_caches() {
    CacheSummary& a = add_cache(u"GCAAA1", u"Oak Tree", u"35.70000", u"139.80000", true);
    a.cache_type = 3;
    a.cache_size = 4;
    a.compass = 3;
    a.compass_str = u"E";
    a.distance = u"9.1km";
    CacheSummary& b = add_cache(u"GCBBB2", u"Bridge", u"35.80000", u"139.70000");
    b.cache_type = 2;
    b.cache_size = 2;
    // Both flags sit on one cache so that their icons share a row and their order can be checked.
    b.member_only = 1;
    b.placed_new = 1;
    add_cache(u"GCCCC3", u"Canal", u"35.69000", u"139.70000");
    write_list();
  }
};

}  // namespace

TEST_F(CacheListViewTest, RowsDrawTheirIconsFromTheRightCells) {
  three_caches();
  ASSERT_TRUE(report(&sink, set_cache_marker(u"GCAAA1", u"fnd", true)));
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  EXPECT_EQ(view->list()->model()->rowCount(), 4);
  // The positions are worked out here from the scale instead of being taken from the layout code,
  // so the two check each other. At scale 1 a row is 40 high, the margin is 2 and the type icon
  // starts at x = 40 + 3 + 2 = 45.
  const int s = scale(), m = 2 * s, H = 40 * s, W = view->list()->viewport()->width();
  QColor base = view->list()->palette().color(QPalette::Base);
  // Rendered now, before cache_type is overwritten further down, and kept for the check of the
  // bottom line.
  QImage row = view->render_row(0 + 1, W);  // row 1, not selected
  QSize tc = skin.cell_size(SkinRole::CacheTypeIcon);
  QSize sc = skin.cell_size(SkinRole::CacheSizeIcon);
  QSize ic = skin.cell_size(SkinRole::CacheIcon);
  // Apart from the compass, the icons stand on the bottom margin, hence H minus the cell height.
  // From the right edge come size, member only and new, with one margin between them: for W = 240
  // at scale 1, cells 16 wide would start at x = 222, 204 and 186.
  struct Case {
    const char* what;
    int row;
    SkinRole role;
    int cell;
    QPoint at;
  } cases[] = {
      {"type", 1, SkinRole::CacheTypeIcon, 2, {H + 3 * s + m, H - tc.height() - m}},
      {"size", 1, SkinRole::CacheSizeIcon, 2, {W - sc.width() - m, H - sc.height() - m}},
      {"member only", 1, SkinRole::CacheIcon, 0, {W - 2 * m - sc.width() - ic.width(), H - ic.height() - m}},
      {"new", 1, SkinRole::CacheIcon, 1, {W - 2 * ic.width() - sc.width() - 3 * m, H - ic.height() - m}},
      {"compass", 2, SkinRole::CacheCompassIcon, 0, {m, m}},
      {"marked found", 2, SkinRole::CacheTypeIcon, 0, {H + 3 * s + m, H - tc.height() - m}},
  };
  // Row 0 is selected (highlighted); rows 1 and 2 are drawn on the normal background.
  for (const Case& c : cases) {
    QImage r = view->render_row(c.row, W);
    // The expected picture is the cell over the plain row background, so a wrong cell and a wrong
    // background both show up as a difference.
    QImage want = cell_over(c.role, c.cell, 0, base);
    EXPECT_EQ(r.copy(QRect(c.at, want.size())), want) << c.what;
  }
  QColor highlight = view->list()->palette().color(QPalette::Highlight);
  QImage first = view->render_row(0, W);
  EXPECT_EQ(first.copy(QRect({m, m}, skin.cell_size(SkinRole::CacheCompassIcon))),
            cell_over(SkinRole::CacheCompassIcon, 3, 0, highlight));
  EXPECT_EQ(first.copy(QRect({H + 3 * s + m + tc.width() + m, H - tc.height() - m}, tc)),
            cell_over(SkinRole::CacheTypeIcon, 21, 0, highlight));
  // Cell 2 stands here in the place that cell 0 has in row 1, so this slot is not tied to one
  // icon.
  EXPECT_EQ(first.copy(QRect({W - 2 * m - sc.width() - ic.width(), H - ic.height() - m}, ic)),
            cell_over(SkinRole::CacheIcon, 2, 0, highlight));
  // Numbers out of range draw the unknown cell instead of another one.
  cache_list.summaries[1].cache_type = 99;
  // The summary is changed behind the open view and the next render must show it, so the row has
  // to be drawn from the current contents of cache_list.
  EXPECT_EQ(view->render_row(1, W).copy(QRect(cases[0].at, tc)), cell_over(SkinRole::CacheTypeIcon, 0, 0, base));
  // The normal rows end in a line of the highlight colour.
  EXPECT_EQ(row.pixelColor(W / 2, H - 1), highlight);
  EXPECT_TRUE(sink.numbers().empty());
}

TEST_F(CacheListViewTest, EmptyListShowsTheFooterAndGreysTheWholeMenu) {
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  EXPECT_EQ(view->list()->model()->rowCount(), 1);
  EXPECT_TRUE(starts_with(footer_text().top, u"0 Cache(s)"));
  for (int id : {list_cmd::DownloadAll, list_cmd::SortName, list_cmd::RemoveAll, list_cmd::Camera, list_cmd::SaveAs}) {
    QAction* a = action(id);
    // A missing action must stop the test here, because the next check would follow a null
    // pointer.
    ASSERT_TRUE(a) << id;
    EXPECT_FALSE(a->isEnabled()) << id;
  }
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");
}

TEST_F(CacheListViewTest, MenuStateFollowsTheSelectionAndTheListSize) {
  // DownloadAll depends on the offline mode as well, so the mode is fixed before its enabled state
  // is checked.
  settings.REG_OFFLINE_MODE = 0;
  add_cache(u"GCONE", u"Only", u"35.7", u"139.7");
  write_list();
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  // One cache: no sorts, periods or moving.
  for (int id : {list_cmd::SortName, list_cmd::Period10s, list_cmd::MoveTo, list_cmd::ManualLocation})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  // No row has been chosen by the test yet: a freshly opened list has its first cache selected,
  // and that is enough for this command.
  EXPECT_TRUE(action(list_cmd::AddToFavourites)->isEnabled());
  EXPECT_TRUE(action(list_cmd::DownloadAll)->isEnabled());
  // The footer row greys the commands of a selected cache.
  view->select_row(1);
  // Row 1 is the footer because the list holds a single cache.
  for (int id : {list_cmd::AddToFavourites, list_cmd::Remove, list_cmd::SelectedCache, list_cmd::FindNearby,
                 list_cmd::FoundIt, list_cmd::DidNotFind, list_cmd::PostLog, list_cmd::FieldNotes})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  // The commands of a cache row.
  view->select_row(0);
  EXPECT_TRUE(action(list_cmd::GoogleMap)->isEnabled());
  EXPECT_TRUE(action(list_cmd::Camera)->isEnabled());
  EXPECT_TRUE(action(list_cmd::ExportGpx)->isEnabled());
  for (int id : {list_cmd::FoundIt, list_cmd::DidNotFind, list_cmd::PostLog, list_cmd::FieldNotes})
    EXPECT_TRUE(action(id)->isEnabled()) << id;
  // The setting changes while the view stays open and the selection stays put, and the next look
  // at the actions must already show it. PostLog was enabled a moment ago on this same row.
  settings.REG_OFFLINE_MODE = 1;
  EXPECT_FALSE(action(list_cmd::DownloadAll)->isEnabled());
  EXPECT_FALSE(action(list_cmd::FindNearby)->isEnabled());
  EXPECT_FALSE(action(list_cmd::PostLog)->isEnabled());
}

TEST_F(CacheListViewTest, SortingFromTheMenu) {
  three_caches();
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  action(list_cmd::SortName)->trigger();
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GCBBB2", u"GCCCC3", u"GCAAA1"}));

  // Without a fix: 1043, and automatic re-sorting does not start.
  action(list_cmd::Period10s)->trigger();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1043});
  EXPECT_EQ(list_view_state.refresh_period_ms, 0);
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");

  // With a fix: sorted by distance at once, "Stop" on the left key, the menu greyed.
  update_gps_state([](GpsState& s) {
    // This is the exact position of GCCCC3, so its distance is zero and it must come first.
    s.fix.latitude = 35.69;
    s.fix.longitude = 139.70;
  });
  action(list_cmd::Period30s)->trigger();
  EXPECT_EQ(codes().front(), u"GCCCC3");
  EXPECT_EQ(list_view_state.refresh_period_ms, 30000);
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Stop");
  EXPECT_FALSE(action(list_cmd::SortName)->isEnabled());
  EXPECT_TRUE(action(list_cmd::Period30s)->isChecked());
  // Timer 2000 sorts again and is armed again; losing the fix stops it with 1043.
  view->fire_refresh_timer();
  // Firing the timer by hand saves a wait of 30 seconds. It has to be active again afterwards, or
  // the list would be sorted once and then go stale.
  EXPECT_TRUE(view->refresh_timer_active());
  reset_fix(true);
  // The 1043 from the attempt without a fix is still recorded; without clearing it the next check
  // would see two.
  sink.clear();
  view->fire_refresh_timer();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1043});
  EXPECT_FALSE(view->refresh_timer_active());
  EXPECT_EQ(list_view_state.refresh_period_ms, 0);
  update_gps_state([](GpsState& s) {
    s.fix.latitude = 35.69;
    s.fix.longitude = 139.70;
  });
  action(list_cmd::Period30s)->trigger();
  // While the left key reads "Stop" it ends the sorting and leaves the view open, as the
  // visibility check below confirms.
  frame->soft_keys()->press_left();
  EXPECT_EQ(list_view_state.refresh_period_ms, 0);
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");
  EXPECT_EQ(cache_list_view()->isVisible(), true);

  // Manual Location sorts from the typed point and leaves the target alone.
  CacheListView::set_location_prompt([](DeviceScreen*, double& lat, double& lon) {
    // The typed point is that of GCBBB2 while the fix still lies on GCCCC3, so the first place
    // tells which of the two the sort used.
    lat = 35.80000;
    lon = 139.70000;
    return true;
  });
  action(list_cmd::ManualLocation)->trigger();
  EXPECT_EQ(codes().front(), u"GCBBB2");
  EXPECT_EQ(gps_snapshot().fix.target_latitude, 0.0);
}

TEST_F(CacheListViewTest, MoveModeAndRemove) {
  three_caches();
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  view->select_row(0);
  action(list_cmd::MoveTo)->trigger();
  EXPECT_FALSE(action(list_cmd::SortName)->isEnabled());
  // The selected row turns blue on yellow.
  QImage row = view->render_row(0, 200);
  // Pixel 1,1 lies inside the margin of at least 2 pixels, clear of the icons, so it shows the
  // bare background.
  EXPECT_EQ(row.pixelColor(1, 1), QColor(255, 255, 128));
  view->select_row(3);  // the footer: to the end
  // In move mode Return drops the cache instead of opening it. Taking GCAAA1 out shifts the other
  // two up, so the end is row 2 and not row 3, and the selection goes there with the moved cache.
  QTest::keyClick(view->list(), Qt::Key_Return);
  EXPECT_FALSE(list_view_state.move_mode);
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GCBBB2", u"GCCCC3", u"GCAAA1"}));
  EXPECT_EQ(view->selected_row(), 2);

  // The answer has to be waiting already, since trigger() runs the command, question included,
  // before it returns.
  sink.answer(BoxResult::Yes);
  view->select_row(1);
  action(list_cmd::Remove)->trigger();
  EXPECT_EQ(codes(), (std::vector<std::u16string>{u"GCBBB2", u"GCAAA1"}));
  // Row 1 was GCCCC3; once it is gone the selection stays on row 1, to which GCAAA1 has moved up.
  EXPECT_EQ(view->selected_row(), 1);
  sink.answer(BoxResult::No);
  action(list_cmd::RemoveAll)->trigger();
  EXPECT_EQ(cache_list.cache_count, 2);
}

TEST_F(CacheListViewTest, OpeningAStoredCacheShowsItsDetailViewOffline) {
  three_caches();
  CacheListView* view = open_cache_list_view(frame.get(), false, false);
  view->select_row(0);
  QTest::keyClick(view->list(), Qt::Key_Return);
  auto* detail = qobject_cast<CacheDetailView*>(frame->top_view());
  // The cast gives null for any other kind of view, so the test must stop here before detail is
  // used.
  ASSERT_TRUE(detail);
  EXPECT_EQ(current_cache.cache_code, u"GCAAA1");
  EXPECT_EQ(cache_list.summaries[0].difficulty, u"1.5");
  EXPECT_EQ(cache_list.summaries[0].latitude, u"35.70000");
  // A cache without a record, offline: 1190 and the list stays.
  detail->on_command(kCommandBack);
  EXPECT_EQ(frame->top_view(), view);
  view->select_row(1);
  QTest::keyClick(view->list(), Qt::Key_Return);
  EXPECT_EQ(frame->top_view(), view);
  EXPECT_EQ(sink.numbers(), std::vector<int>{1190});
}

TEST_F(CacheListViewTest, Screenshots) {
  for (QSize size : {QSize(240, 320), QSize(480, 640)}) {
    use_screen(size.width(), size.height());
    three_caches();
    ASSERT_TRUE(report(&sink, write_favourite_points(u"GCBBB2", 12)));
    cache_list.paging = {0, 3, 0};
    open_cache_list_view(frame.get(), false, false);
    // Lets the event loop run, so that pending layout and painting are done before the picture is
    // taken.
    QTest::qWait(20);
    save_shot(frame.get(), "cache_list");
  }
}

// The small rating text and the title line are laid out from their fonts'
// heights: at every size class neither runs into the other, and a title too
// long for its room ends in the store's " (...)".
TEST_F(CacheListViewTest, RowTextsNeverOverlapAndLongTitlesEndInTheEllipsis) {
  for (QSize size : {QSize(240, 320), QSize(320, 240), QSize(480, 640), QSize(640, 480)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    use_screen(size.width(), size.height());
    CacheSummary& c = add_cache(u"GCLONG1", u"Riverside Lantern Bridge over the Quiet Water", u"35.7", u"139.8");
    c.byWhom = u"mossfinder_gypsy_quay";  // descenders under the whole line
    c.difficulty = u"4.5";
    c.terrain = u"2.5";
    add_cache(u"GCSHRT2", u"Pond", u"35.7", u"139.8");
    write_list();
    CacheListView* view = open_cache_list_view(frame.get(), false, false);
    const int W = view->list()->viewport()->width(), H = cache_row_height();
    const QPalette pal = view->list()->palette();
    auto part = [&](CacheRowPart which) {
      // Each part is painted alone into an image of the full row size, so an overlap can be found
      // by comparing the same pixel in both.
      QImage img(W, H, QImage::Format_RGB32);
      QPainter p(&img);
      paint_cache_row(p, img.rect(), pal, 0, CacheRowState{}, static_cast<unsigned>(which));
      return img;
    };
    const QImage title = part(CacheRowPart::Title), rating = part(CacheRowPart::Rating);
    const QRgb base = pal.color(QPalette::Base).rgb(), line = pal.color(QPalette::Highlight).rgb();
    int title_ink = 0, rating_ink = 0;
    for (int y = 0; y < H - 1; ++y)
      for (int x = 0; x < W; ++x) {
        // Ink is whatever differs from both the background and the highlight colour: blended glyph
        // edges count, ruled lines in the highlight colour do not.
        bool t = title.pixel(x, y) != base && title.pixel(x, y) != line;
        bool r = rating.pixel(x, y) != base && rating.pixel(x, y) != line;
        title_ink += t;
        rating_ink += r;
        ASSERT_FALSE(t && r) << "title and rating meet at " << x << "," << y;
      }
    // Had a part drawn nothing, the overlap check above would have passed without proving
    // anything.
    EXPECT_GT(title_ink, 0);
    EXPECT_GT(rating_ink, 0);

    CacheRowLayout l = layout_cache_row(0, W, H);
    EXPECT_TRUE(l.title_text.endsWith(" (...)")) << l.title_text.toStdString();
    EXPECT_TRUE(l.title_text.startsWith("Riverside"));
    // Measured again at the title's font size, 11 pixels times the scale. The mark counts towards
    // the width, so the cut text and the mark must fit together.
    EXPECT_LE(QFontMetrics(font_at_pixels(11 * scale())).horizontalAdvance(l.title_text), l.title.width());
    EXPECT_FALSE(l.title.intersects(l.rating));
    // A title that fits stays whole.
    EXPECT_EQ(layout_cache_row(1, W, H).title_text, "Pond / Owner of Pond");
  }
}

TEST(FitWithEllipsis, CutsToTheWidthWithTheMark) {
  // There is no fixture here, and Qt needs an application object before fonts can be measured.
  test::ui_app();
  QFontMetrics fm(font_at_pixels(11));
  EXPECT_EQ(fit_with_ellipsis("short", fm, 500), "short");
  // The room is exactly as wide as the expected result, so a text that just fits must be kept and
  // not cut once more.
  QString cut = fit_with_ellipsis("a rather long title of a cache", fm, fm.horizontalAdvance("a rather (...)"));
  EXPECT_EQ(cut, "a rather (...)");
  // One pixel cannot hold even the mark, so the result is empty and not a piece of it.
  EXPECT_EQ(fit_with_ellipsis("anything", fm, 1), "");
}
