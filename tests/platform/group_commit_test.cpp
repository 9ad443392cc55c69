// Group commit: inside a batch a replacing write becomes visible only at the
// batch's commit (whole, by its rename), this process reads what it wrote,
// a full batch commits by itself, and a folder built under a temporary name
// appears with its files in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs.hpp"
#include "platform/text.hpp"
#include "support/test_support.hpp"

using namespace tovik;
using tovik::test::TempDir;
namespace fsys = std::filesystem;

TEST(GroupCommit, WritesOfABatchAppearAtItsCommitAndAreReadBackBeforeIt) {
  TempDir dir;
  std::u16string a = dir.upath() + u"/a.txt", b = dir.upath() + u"/b.txt";
  ASSERT_TRUE(write_file_atomic(a, "old"));
  {
    BatchedSync batch(dir.upath());
    ASSERT_TRUE(write_file_atomic(a, "new"));
    ASSERT_TRUE(write_file_atomic(b, "bee"));
    // Another process sees the old file until the commit ...
    EXPECT_EQ(test::read_text_file(dir.file("a.txt")), "old");
    EXPECT_FALSE(fsys::exists(dir.file("b.txt")));
    // ... this one reads what it wrote (the read commits the batch).
    std::string bytes;
    ASSERT_EQ(read_file(b, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "bee");
    EXPECT_EQ(test::read_text_file(dir.file("a.txt")), "new");
    ASSERT_TRUE(write_file_atomic(a, "newer"));
  }
  EXPECT_EQ(test::read_text_file(dir.file("a.txt")), "newer");  // the end commits the rest
  for (const auto& e : fsys::directory_iterator(dir.path()))
    EXPECT_FALSE(is_temporary_file_name(utf8_to_u16(e.path().filename().string()))) << e.path();
}

TEST(GroupCommit, AFullBatchCommitsByItselfAndFoldersAppearWithTheirFiles) {
  TempDir dir;
  BatchedSync batch(dir.upath());
  for (std::size_t i = 0; i < kBatchFiles; ++i)
    ASSERT_TRUE(write_file_atomic(dir.upath() + u"/f" + utf8_to_u16(std::to_string(i)), "x"));
  EXPECT_TRUE(fsys::exists(dir.file("f0")));  // committed without a read

  std::u16string building = building_name(dir.upath() + u"/GC1");
  ASSERT_TRUE(make_folder(building));
  ASSERT_TRUE(write_file_unseen(building + u"/GC1.xml", "record"));
  ASSERT_TRUE(publish_folder(building, dir.upath() + u"/GC1"));
  EXPECT_FALSE(fsys::exists(dir.file("GC1")));
  EXPECT_TRUE(path_is_file(dir.upath() + u"/GC1/GC1.xml"));  // the look commits it
  EXPECT_EQ(test::read_text_file(dir.file("GC1/GC1.xml")), "record");
  EXPECT_FALSE(fsys::exists(native_path(building)));

  // Published onto a folder that exists meanwhile: the files move into it.
  ASSERT_TRUE(make_folder(building));
  ASSERT_TRUE(write_file_unseen(building + u"/GC1.dis", ""));
  ASSERT_TRUE(publish_folder(building, dir.upath() + u"/GC1"));
  ASSERT_TRUE(commit_pending_writes());
  EXPECT_TRUE(fsys::exists(dir.file("GC1/GC1.dis")));
  EXPECT_TRUE(fsys::exists(dir.file("GC1/GC1.xml")));
  EXPECT_FALSE(fsys::exists(native_path(building)));
}

TEST(GroupCommit, ANewFileNeverReplacesOneAndTimeStampedNamesNeverClash) {
  TempDir dir;
  ASSERT_TRUE(write_new_file(dir.upath() + u"/n.xml", "first"));
  EXPECT_FALSE(write_new_file(dir.upath() + u"/n.xml", "second"));
  EXPECT_EQ(test::read_text_file(dir.file("n.xml")), "first");
  std::u16string one = write_new_time_stamped_file(dir.upath() + u"/", u"xml", "1");
  std::u16string two = write_new_time_stamped_file(dir.upath() + u"/", u"xml", "2");
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_NE(one, two);
  EXPECT_EQ(test::read_text_file(native_path(two)), "2");
}
