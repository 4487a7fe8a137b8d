#include "platform/no_destructor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace {

struct Counted {
  explicit Counted(int* destroyed, std::string text) : destroyed(destroyed), text(std::move(text)) {}
  ~Counted() { ++*destroyed; }
  int* destroyed;
  std::string text;
};

TEST(NoDestructor, IsTriviallyDestructibleWhateverItHolds) {
  static_assert(std::is_trivially_destructible_v<platform::NoDestructor<Counted>>);
  static_assert(std::is_trivially_destructible_v<platform::NoDestructor<std::string>>);
}

TEST(NoDestructor, BuildsInPlaceAndNeverDestroys) {
  int destroyed = 0;
  {
    platform::NoDestructor<Counted> held(&destroyed, "kept for the whole process");
    EXPECT_EQ(held->text, "kept for the whole process");
    held->text += "!";
    EXPECT_EQ((*held).text.back(), '!');
    const auto& readOnly = held;
    EXPECT_EQ(readOnly.get(), held.get());
    // Held here, not in static storage, the string's buffer would stay allocated where no
    // leak checker can reach it: give it back (assigning an empty string keeps the buffer).
    std::string().swap(held->text);
    EXPECT_EQ(held->text.capacity(), std::string().capacity());
  }
  EXPECT_EQ(destroyed, 0);
}

TEST(NoDestructor, KeepsTheAlignmentOfWhatItHolds) {
  struct alignas(64) Wide {
    int value = 7;
  };
  platform::NoDestructor<Wide> held;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(held.get()) % 64, 0u);
  EXPECT_EQ(held->value, 7);
}

}  // namespace
