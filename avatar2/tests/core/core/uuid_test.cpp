/*
 * Checks the random generators against fixed outputs, and the generated UUIDs for their text form
 * and uniqueness with both sources.
 */
#include "core/uuid.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "core/xoshiro256.h"

namespace {

using avatar::Uuid;

TEST(Xoshiro256, MatchesTheReferenceSequence) {
  avatar::random::Xoshiro256 generator({1, 2, 3, 4});
  // The second state word is 2, and rotl(2 * 5, 7) * 9 = 1280 * 9 = 11520.
  EXPECT_EQ(generator.next(), 11520u);
  EXPECT_EQ(generator.next(), 0u);
  EXPECT_EQ(generator.next(), 1509978240u);
  std::uint64_t state = 0;
  EXPECT_EQ(avatar::random::splitMix64(state), 0xE220A8397B1DCDAFull);
}

TEST(Uuid, TextFormVersionAndVariant) {
  for (Uuid::Source source : {Uuid::ThreadGenerator, Uuid::SharedGenerator}) {
    for (int i = 0; i < 200; ++i) {
      const Uuid uuid = Uuid::generate(source);
      ASSERT_EQ(uuid.text.size(), 36u);
      // Groups of 8 and 4 digits, each with a dash, put the version digit at index 14. Index 19
      // opens the next group and holds the variant, whose bits 10xx allow 8, 9, a or b.
      EXPECT_EQ(uuid.text[14], '4');
      EXPECT_NE(std::string("89ab").find(uuid.text[19]), std::string::npos) << uuid.text;
      for (std::size_t at : {8, 13, 18, 23}) EXPECT_EQ(uuid.text[at], '-');
      char expected[3];
      std::snprintf(expected, sizeof expected, "%02x", uuid.bytes[15]);
      EXPECT_EQ(uuid.text.substr(34), expected);
      EXPECT_EQ(uuid.text.find_first_not_of("0123456789abcdef-"), std::string::npos);
    }
  }
}

TEST(Uuid, ThreadsAndTheSharedGeneratorNeverRepeat) {
  std::vector<std::vector<std::string>> drawn(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < drawn.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 250; ++i) {
        // Odd draws use the shared generator. Each thread appends to its own list and the outer
        // vector keeps its size, so no lock is needed.
        drawn[t].push_back(Uuid::generate(i % 2 ? Uuid::SharedGenerator : Uuid::ThreadGenerator).text);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> unique;
  for (const auto& list : drawn) unique.insert(list.begin(), list.end());
  // 4 threads times 250 draws; a single repeat would leave the set smaller.
  EXPECT_EQ(unique.size(), 1000u);
}

}  // namespace
