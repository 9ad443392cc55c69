// The "Postal Code/Address" search against the test site's geocoding service:
// straight to the list, or through the result list; and the geocoding
// settings dialog with its five templates.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "platform/install_config.hpp"
#include "ui/platform/skin.hpp"
#include "shell/settings.hpp"
#include "ui/shell/geocoding_settings_dialog.hpp"
#include "ui/shell/history_dialogs.hpp"
#include "ui/shell/main_screen.hpp"
#include "ui/shell/search_screen.hpp"
#include "site/geocoding.hpp"
#include "site/search.hpp"
#include "ui/site/geocoding_results_view.hpp"
#include "store/cache_list.hpp"
#include "support/main_window.hpp"
#include "support/qt_app.hpp"
#include "support/site_client.hpp"
#include "support/test_support.hpp"
#include "ui/views/cache_list_view.hpp"

using namespace tovik;

namespace {

// Fixture for the tests that search through the real window against the test site. main and search
// point into the window held by frame, so open_at has to fetch them again whenever it puts another
// window there.
class GeocodingUiTest : public test::SiteClientTest {
 protected:
  // The application comes first because Qt needs it before a widget is built. The GPS is switched
  // off and the results opener installed before the window opens, so that the first search already
  // finds both in place.
  void SetUp() override {
    test::qt_test_app();
    SiteClientTest::SetUp();
    settings.REG_GPS_ACTIVATE = 0;
    install_results_opener();
    open_at(QSize(240, 320));
  }
  // A failed ASSERT returns only from this helper: search keeps its old value and a test calling
  // open_at goes on. When SetUp is the caller, googletest skips the test body.
  void open_at(QSize size) {
    main = test::open_main_window(size, frame);
    ASSERT_NE(main, nullptr);
    search = main->search_screen();
  }
  // The window goes first, while the skin and the site client are still there. The opener and the
  // shown mode are program-wide, so they are put back for the next test.
  void TearDown() override {
    frame.reset();
    set_results_opener(nullptr);
    release_skin();
    shown_search_mode = -1;
    SiteClientTest::TearDown();
  }
  // Types into the edit box of mode 0 and clicks the real button. The tests look at the top view
  // straight afterwards, so the whole search has to be done when the click returns.
  void search_for(const QString& text) {
    search->set_search_mode(0);
    search->mode_edit(0)->setText(text);
    QTest::mouseClick(search->search_button(), Qt::LeftButton);
  }
  // The size is part of the name, for example geocoding_results_240x320.png, so a loop over sizes
  // does not overwrite its own pictures. Nothing compares them.
  void shot(const std::string& name) {
    QImage img = frame->grab().toImage();
    img.save(QString::fromStdString(test::output_path(name + "_" + std::to_string(frame->width()) + "x" +
                                                      std::to_string(frame->height()) + ".png")));
  }
  test::RecordingSink sink;
  std::unique_ptr<DeviceFrame> frame;
  MainScreen* main = nullptr;
  SearchScreen* search = nullptr;
};

TEST_F(GeocodingUiTest, OnePlaceSearchesAtOnceWhenTheListIsNotAsked) {
  settings.REG_GEOCODING_SHOW_RESULT = 0;
  search_for("136-0072");
  // Checked first, since after a message the list below could not be taken as the result of this
  // search.
  ASSERT_TRUE(sink.numbers().empty());
  // The title keeps the text as typed, while the origin below holds the coordinates found for it.
  EXPECT_EQ(cache_list.list_title, u"136-0072");
  ASSERT_NE(qobject_cast<CacheListView*>(frame->top_view()), nullptr);
  EXPECT_GT(cache_list.cache_count, 0);
  // The latitude is text, so its six decimals have to match to the last zero.
  EXPECT_EQ(search_state.origins[0].latitude, u"35.693960");
}

TEST_F(GeocodingUiTest, TheListShowsThePlacesAndAPickSearchesThere) {
  for (QSize size : {QSize(240, 320), QSize(480, 640), QSize(640, 480)}) {
    SCOPED_TRACE(size.width());
    // Replaces the window of SetUp or of the size before, so each size starts at a fresh main
    // screen.
    open_at(size);
    // Even with 0 the list opens here: three places match, and the short cut is for a single one.
    settings.REG_GEOCODING_SHOW_RESULT = 0;
    search_for("Springfield");
    auto* list = qobject_cast<GeocodingResultsView*>(frame->top_view());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->list()->count(), 3);
    EXPECT_EQ(list->list()->item(2)->text(), "Springfield, MA & Co., USA");
    EXPECT_EQ(frame->soft_keys()->left_button()->text(), " Back");
    EXPECT_FALSE(frame->soft_keys()->right_button()->isVisible());
    // Every row fits the width, the long one wrapped rather than cut.
    QRect last = list->list()->visualItemRect(list->list()->item(2));
    EXPECT_LE(last.right(), list->width());
    shot("geocoding_results");
    // Back closes it without a search.
    site_->clear_requests();
    frame->soft_keys()->press_left();
    EXPECT_EQ(frame->top_view(), main);
    // The requests were cleared just before Back, so a search started by closing would show up
    // here.
    EXPECT_TRUE(site_->requests().empty());
  }
  // With the list always asked for, one place is a list of one; a tap on it
  // searches around that place.
  settings.REG_GEOCODING_SHOW_RESULT = 1;
  search_for("Sumida");
  auto* list = qobject_cast<GeocodingResultsView*>(frame->top_view());
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->list()->count(), 1);
  // An item view takes its mouse events on the viewport, and visualItemRect gives the row in
  // viewport coordinates, so the centre can be used as it is.
  QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                    list->list()->visualItemRect(list->list()->item(0)).center());
  ASSERT_NE(qobject_cast<CacheListView*>(frame->top_view()), nullptr);
  EXPECT_EQ(cache_list.summaries[0].cache_code, u"GC3VWRT");
}

TEST_F(GeocodingUiTest, EnterPicksTheSelectedPlaceAndFailuresKeepTheScreen) {
  settings.REG_GEOCODING_SHOW_RESULT = 1;
  search_for("Springfield");
  auto* list = qobject_cast<GeocodingResultsView*>(frame->top_view());
  ASSERT_NE(list, nullptr);
  // The second row is chosen so that a pick which ignored the selection and took the first place
  // would fail.
  list->list()->setCurrentRow(1);
  // Drops the geocoding request, leaving just what the pick itself sends.
  site_->clear_requests();
  QTest::keyClick(list->list(), Qt::Key_Return);
  bool near_second = false;
  for (auto& r : site_->requests())
    if (r.path.find("lat=37.208957&lng=-93.292299") != std::string::npos) near_second = true;
  EXPECT_TRUE(near_second);

  // Closes the cache list opened by the pick, so the failing search starts from the main screen
  // again.
  frame->top_view()->close_view();
  sink.clear();
  search_for("nowhere");
  // Comparing the whole vector also rules out a second message after 1090.
  EXPECT_EQ(sink.numbers(), std::vector<int>{1090});
  EXPECT_EQ(frame->top_view(), main);
}

class GeocodingSettingsTest : public GeocodingUiTest {};

TEST_F(GeocodingSettingsTest, TemplatesAreEditedInPlaceAndOkTakesTheChoice) {
  auto* dialog = new GeocodingSettingsDialog;
  dialog->open(frame.get());
  // Reads the templates in the order of the dialog's rows. Each row is looked up through its slot
  // in the settings, and reading the settings rather than the table shows that edits land there
  // before OK.
  auto rows = [&] {
    std::vector<std::u16string> out;
    for (int s : dialog->row_slots()) out.push_back(settings.REG_GEOCODING_URLS[s]);
    return out;
  };
  ASSERT_EQ(dialog->list()->rowCount(), 3);
  EXPECT_TRUE(dialog->button("Add")->isEnabled());
  EXPECT_TRUE(dialog->button("Up")->isEnabled());
  shot("geocoding_settings");

  // Add: the text dialog; an entry without "%s" is refused and asked again.
  QTimer::singleShot(0, [&] {
    // Runs inside the Add click below, which returns only when the text dialogs are done. That is
    // why the timer is queued before the click.
    auto* t = qobject_cast<HistoryTextDialog*>(frame->top_view());
    ASSERT_NE(t, nullptr);
    t->edit()->setText("https://g.example/geo");
    t->accept();
    // The refusal brings up a text dialog anew, so this step is queued for later and looks the
    // dialog up again instead of using t.
    QTimer::singleShot(0, [&] {
      auto* again = qobject_cast<HistoryTextDialog*>(frame->top_view());
      ASSERT_NE(again, nullptr);
      again->edit()->setText("https://g.example/geo?q=%s");
      again->accept();
    });
  });
  dialog->button("Add")->click();
  EXPECT_EQ(sink.numbers(), std::vector<int>{1122});
  ASSERT_EQ(rows().size(), 4u);
  EXPECT_EQ(rows()[3], u"https://g.example/geo?q=%s");
  EXPECT_EQ(dialog->in_use()->text(), "https://g.example/geo?q=%s");

  // Up moves the selected entry and keeps it selected; Del removes it and
  // selects the entry now in its place.
  dialog->button("Up")->click();
  // With the new entry as d, the rows go from a b c d to a b d c, and Del then leaves a b c. The
  // third row is therefore the old last one, with hl=gb, again.
  EXPECT_EQ(rows()[2], u"https://g.example/geo?q=%s");
  // Del asks first, so the answer has to be waiting before the click.
  sink.answer(BoxResult::Yes);
  dialog->button("Del")->click();
  ASSERT_EQ(rows().size(), 3u);
  EXPECT_NE(rows()[2].find(u"hl=gb"), std::u16string::npos);
  dialog->list()->selectRow(1);
  dialog->always_show()->setChecked(false);
  ASSERT_TRUE(dialog->accept());
  EXPECT_NE(settings.REG_GEOCODING_URL.find(u"hl=ja"), std::u16string::npos);
  EXPECT_EQ(settings.REG_GEOCODING_SHOW_RESULT, 0u);
}

TEST_F(GeocodingSettingsTest, FullListAndEmptyChoice) {
  // Fills all five slots, which leaves Add no room for another entry.
  for (int s = 0; s < 5; ++s) settings.REG_GEOCODING_URLS[s] = u"https://g.example/" + format_int16(s) + u"?q=%s";
  {
    auto* dialog = new GeocodingSettingsDialog;
    dialog->open(frame.get());
    EXPECT_FALSE(dialog->button("Add")->isEnabled());
    dialog->reject();
  }
  for (auto& t : settings.REG_GEOCODING_URLS) t.clear();
  // The choice is stored apart from the templates and has to be emptied as well, or OK would still
  // have an address to take.
  settings.REG_GEOCODING_URL.clear();
  auto* dialog = new GeocodingSettingsDialog;
  dialog->open(frame.get());
  EXPECT_FALSE(dialog->button("Edit")->isEnabled());
  EXPECT_FALSE(dialog->button("Del")->isEnabled());
  EXPECT_FALSE(dialog->button("Down")->isEnabled());
  // The refused OK leaves the dialog open, so it still has to be closed with reject below.
  EXPECT_FALSE(dialog->accept());
  EXPECT_EQ(sink.numbers(), std::vector<int>{1120});
  dialog->reject();
}

}  // namespace
