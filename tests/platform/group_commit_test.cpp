// Group commit: inside a batch a replacing write becomes visible only at the
// batch's commit (whole, by its rename), this process reads what it wrote
// without committing, a full batch commits by itself, and a folder built
// under a temporary name appears with its files in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
    // ... this one reads what it wrote, and the batch still holds it back.
    std::string bytes;
    ASSERT_EQ(read_file(b, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "bee");
    EXPECT_TRUE(path_is_file(b));
    EXPECT_EQ(file_size(a), 3);
    ASSERT_EQ(read_file(a, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "new");
    EXPECT_EQ(test::read_text_file(dir.file("a.txt")), "old");
    ASSERT_TRUE(write_file_atomic(a, "newer"));
    ASSERT_EQ(read_file(a, bytes), ReadResult::Ok);
    EXPECT_EQ(bytes, "newer");
    // A write renamed at once (no flush asked) is not undone by the batch's
    // older rename of the same file.
    ASSERT_TRUE(write_file_atomic(a, "newest", 0644, Durability::None));
  }
  EXPECT_EQ(test::read_text_file(dir.file("a.txt")), "newest");  // the end commits the rest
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
  // This process sees the folder and writes into it before it is published:
  // what it writes there appears with the folder, never before it.
  EXPECT_EQ(path_kind(dir.upath() + u"/GC1"), PathKind::Folder);
  EXPECT_TRUE(path_is_file(dir.upath() + u"/GC1/GC1.xml"));
  EXPECT_TRUE(make_folder(dir.upath() + u"/GC1"));
  ASSERT_TRUE(write_file_atomic(dir.upath() + u"/GC1/GC1.fit", "fit"));
  std::string bytes;
  ASSERT_EQ(read_file(dir.upath() + u"/GC1/GC1.fit", bytes), ReadResult::Ok);
  EXPECT_EQ(bytes, "fit");
  EXPECT_FALSE(fsys::exists(dir.file("GC1")));
  ASSERT_TRUE(commit_pending_writes());
  EXPECT_EQ(test::read_text_file(dir.file("GC1/GC1.xml")), "record");
  EXPECT_EQ(test::read_text_file(dir.file("GC1/GC1.fit")), "fit");
  EXPECT_FALSE(fsys::exists(native_path(building)));
  for (const auto& e : fsys::directory_iterator(dir.file("GC1")))
    EXPECT_FALSE(is_temporary_file_name(utf8_to_u16(e.path().filename().string()))) << e.path();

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

namespace {
int open_descriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fsys::directory_iterator("/proc/self/fd")) ++n;
  return n;
}
}  // namespace

TEST(GroupCommit, ABatchHoldsOneDescriptorPerFolderAndRemovalsSeeItsFiles) {
  TempDir dir;
  int before = open_descriptors();
  {
    BatchedSync batch(dir.upath());
    for (int i = 0; i < 500; ++i)
      ASSERT_TRUE(write_file_atomic(dir.upath() + u"/f" + utf8_to_u16(std::to_string(i)), "x"));
    EXPECT_LE(open_descriptors(), before + 8);
    EXPECT_FALSE(fsys::exists(dir.file("f0")));
    // A removal commits first, so the file does not come back with the batch.
    ASSERT_TRUE(remove_file(dir.upath() + u"/f7"));
    EXPECT_FALSE(path_is_file(dir.upath() + u"/f7"));
    EXPECT_TRUE(fsys::exists(dir.file("f0")));
  }
  EXPECT_FALSE(fsys::exists(dir.file("f7")));
  EXPECT_EQ(open_descriptors(), before);
}
