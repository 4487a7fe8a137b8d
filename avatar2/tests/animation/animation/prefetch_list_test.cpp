/*
 * Checks how noted memory spans are merged into ranges by adding spans within one buffer and
 * counting the ranges after them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "animation/prefetch_list.h"

namespace {

using animation::PrefetchList;

struct NoteCase {
  const char* what;
  std::array<std::array<std::size_t, 2>, 3> notes;  // {offset, bytes} into one buffer
  std::size_t ranges;
};

TEST(PrefetchList, NotesInsideOrLessThanALineAfterTheLastExtendItAndOthersStartARange) {
  static std::array<char, 4096> buffer{};
  // A gap of up to 64 bytes still extends the range. 0 to 48 followed by 112 leaves exactly 64 and
  // merges; 64 to 192 leaves 128 and starts a second range, which the note at 256 then extends.
  const NoteCase cases[] = {
      {"fields of one object one after the other", {{{0, 64}, {64, 32}, {96, 200}}}, 1},
      {"a field inside the object noted before", {{{0, 256}, {64, 8}, {256, 64}}}, 1},
      {"objects a line apart", {{{0, 48}, {112, 64}, {176, 64}}}, 1},
      {"a gap of more than a line", {{{0, 64}, {192, 64}, {256, 64}}}, 2},
      {"an object before the last", {{{512, 64}, {0, 64}, {64, 64}}}, 2},
      {"empty notes are dropped", {{{0, 0}, {1024, 0}, {2048, 0}}}, 0},
  };
  for (const NoteCase& c : cases) {
    SCOPED_TRACE(c.what);
    PrefetchList<8> list;
    for (const auto& [offset, bytes] : c.notes) list.note(buffer.data() + offset, bytes);
    EXPECT_EQ(list.size(), c.ranges);
  }
}

TEST(PrefetchList, OnlyTheLastRangeGrows) {
  static std::array<char, 4096> buffer{};
  PrefetchList<4> list;
  list.note(buffer.data(), 256);
  list.note(buffer.data() + 32, 16);
  list.note(buffer.data() + 200, 100);
  list.note(buffer.data() + 1024, 64);
  ASSERT_EQ(list.size(), 2u);
  // Only the last range grows: the first now ends at 300, but a note there starts anew.
  list.note(buffer.data() + 300, 4);
  EXPECT_EQ(list.size(), 3u);
  list.note(buffer.data() + 304, 60);
  // Ends at 328, inside a range that already reaches 364, so the end must not move back; the next
  // gap, 428 - 364 = 64, depends on that.
  list.note(buffer.data() + 320, 8);
  EXPECT_EQ(list.size(), 3u) << "right after and inside the last range extend it";
  list.note(buffer.data() + 428, 8);
  EXPECT_EQ(list.size(), 3u) << "the last range ends at 364: 428 is a line after it";
  list.note(buffer.data() + 501, 8);
  EXPECT_EQ(list.size(), 4u) << "the last range ends at 436: 501 is more than a line after it";
}

TEST(PrefetchList, NotesBeyondItsCapacityAreDropped) {
  static std::array<char, 4096> buffer{};
  PrefetchList<2> list;
  // The spans lie 192 bytes apart, so none merge: the first two fill the list, and the last two
  // are ignored without an error.
  for (std::size_t i = 0; i < 4; ++i) list.note(buffer.data() + i * 256, 64);
  EXPECT_EQ(list.size(), 2u);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

}  // namespace
