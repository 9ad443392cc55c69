// The trackable select list of the current cache's inventory: one row an
// item, the chosen row handed to the opener, offline only stored items.
#include <QPushButton>
#include <QTest>

#include "trackables/trackable_record.hpp"
#include "ui/site/row_list.hpp"
#include "ui/trackables/trackable_select_list.hpp"
#include "views/ui/views_fixture.hpp"

namespace tovik::test {
namespace {

// The inventory is the global current_cache, filled with two items that the tests tell apart by
// guid and title prefix. The opener passed to the list only records row numbers, so no trackable
// is looked up or shown when a row is chosen.
class TrackableSelectListTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    frame->open_view(new DeviceScreen);
    current_cache = CacheRecord{};
    current_cache.cache_code = u"GC3VWRT";
    for (auto [guid, title] : {std::pair{u"guid-1", u"TB:Fox && Hare"}, std::pair{u"guid-2", u"GC:Sakura Geocoin"}}) {
      // The count serves as the next free index and is raised in the same step. That relies on the
      // fresh CacheRecord above starting with no items: guid-1 lands in row 0 and guid-2 in row 1.
      InventoryItem& it = current_cache.inventory[static_cast<std::size_t>(current_cache.inventory_count++)];
      it.inventory_guid = guid;
      it.inventory_title = title;
    }
  }
  void TearDown() override {
    current_trackable = TrackableRecord();
    ViewsTest::TearDown();
  }
  TrackableSelectList* open() {
    TrackableSelectList* list = open_trackable_select_list(frame.get(), [this](int row) { opened.push_back(row); });
    QTest::qWait(1);
    return list;
  }
  void press_enter_on(TrackableSelectList* list, int row) {
    list->list()->select_row(row);
    QTest::keyClick(list->list(), Qt::Key_Return);
  }
  // Rows handed to the opener, in order. Nothing empties it within a test, so finding {1} a second
  // time proves that no further row was handed on.
  std::vector<int> opened;
};

TEST_F(TrackableSelectListTest, TheChosenItemIsHandedOnAndTheListCloses) {
  settings.REG_OFFLINE_MODE = 0;
  TrackableSelectList* list = open();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->objectName(), "TOVIK_TRACKABLE_SELECT_WND_CLASS");
  EXPECT_EQ(list->list()->model()->rowCount(), 2);
  EXPECT_EQ(frame->soft_keys()->left_button()->text(), "Back");
  // The list has no menu of its own: just the left key is shown.
  EXPECT_FALSE(frame->soft_keys()->right_button()->isVisible());
  // The travel bug and the coin have icons of their own.
  EXPECT_NE(list->list()->render_row(0, 240), list->list()->render_row(1, 240));
  save_shot(list, "trackable_select_list");
  press_enter_on(list, 1);
  EXPECT_EQ(opened, std::vector<int>{1});
  EXPECT_NE(frame->top_view(), list);
}

// REG_OFFLINE_MODE is not set here, so offline mode has to come from the fixture's settings; the
// test above switches it off itself.
TEST_F(TrackableSelectListTest, OfflineOnlyStoredItemsOpen) {
  // The coin was looked up before.
  current_trackable.guid = u"guid-2";
  current_trackable.cache_code = u"TB2";
  // The record is saved under its code TB2, yet the list knows its items by guid alone. The age
  // icon is therefore asked by guid: 2 for the copy just saved, -1 for guid-1, which has none.
  ASSERT_TRUE(report(&sink, save_trackable_record(kTrackableDbFolder, u"TB2")));
  EXPECT_EQ(stored_trackable_age_icon(u"guid-2"), 2);
  EXPECT_EQ(stored_trackable_age_icon(u"guid-1"), -1);
  TrackableSelectList* list = open();
  sink.clear();
  // Row 0 has no stored copy: it is refused with message 1190, the opener is not called and the
  // list stays open for another choice.
  press_enter_on(list, 0);
  EXPECT_EQ(sink.numbers(), std::vector<int>{1190});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(frame->top_view(), list);
  press_enter_on(list, 1);
  EXPECT_EQ(opened, std::vector<int>{1});
  // Back closes it without opening anything.
  list = open();
  frame->soft_keys()->press_left();
  EXPECT_NE(frame->top_view(), list);
  EXPECT_EQ(opened, std::vector<int>{1});
}

}  // namespace
}  // namespace tovik::test
