// The neutral log entries: the comment preview and the log page.
#include "store/log_entries.hpp"

#include <gtest/gtest.h>

namespace tovik {
namespace {

TEST(LogEntries, CommentPreview) {
  struct Case {
    std::u16string comment, preview;
  } cases[] = {
      {u"", u"(No comment)"},
      {u"a<br />b<p>c</p>", u"a b c "},
      {u"x<br>y<BR>z&amp;", u"x y<BR>z&amp;"},  // other tags and entities stay
  };
  for (auto& c : cases) EXPECT_EQ(log_comment_preview(c.comment), c.preview);
  std::u16string long_comment(400, u'q');
  EXPECT_EQ(log_comment_preview(long_comment).size(), 255u);
  // The page shows all of it.
  EXPECT_NE(build_log_document({1, u"d", u"a", long_comment, false}, 0, 1).find(long_comment), std::u16string::npos);
}

TEST(LogEntries, LogPageAndEntriesOfARecord) {
  CacheRecord r;
  r.log_count = 2;
  r.logs[0] = {13, u"4 Jan 09", u"finder", u"<p>Hi</p>", 1};
  r.logs[1] = {2, u"5 Jan 09", u"other", u"", 0};
  auto entries = log_entries_of(r);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].has_image);
  EXPECT_EQ(build_log_document(entries[0], 0, 2),
            u"<center><b>1/2</b></center><hr><img src=\"###TVK_CACHE_LOG_TYPE###13\"><br>4 Jan 09 / finder<hr>"
            u"<p>Hi</p><hr>");
  std::u16string second = build_log_document(entries[1], 1, 2);
  EXPECT_TRUE(second.ends_with(u"5 Jan 09 / other<hr>(No comment)<hr>"));
  r.log_count = 500;  // a damaged record never reads past the array
  EXPECT_EQ(log_entries_of(r).size(), 0u);
}

TEST(LogEntries, SteppingWrapsRound) {
  EXPECT_EQ(stepped_log_row(1, 3, true), 2);
  EXPECT_EQ(stepped_log_row(2, 3, true), 0);
  EXPECT_EQ(stepped_log_row(0, 3, false), 2);
  EXPECT_EQ(stepped_log_row(0, 1, true), -1);
  EXPECT_EQ(stepped_log_row(-1, 3, true), -1);
}

}  // namespace
}  // namespace tovik
