/*
 * Checks what the allocator's host sees when dyno memory is released. One test installs a free
 * callback that copies a watched block's first bytes just before freeing it; the other runs a
 * whole domain from start to shutdown and reads the statistics. Both call setAllocator first, so
 * later allocations go through the chosen setup.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/dyno/blob.h"
#include "core/dyno/domain.h"
#include "core/dyno/json_reader.h"
#include "core/dyno/type_text.h"
#include "core/memory/allocator.h"
#include "core/memory/block_header.h"

namespace {

// The bytes of the watched block as the host's free callback sees them.
std::byte* watched = nullptr;
std::vector<std::byte> bytesAtFree;

void* hostAllocate(std::uint64_t size, void*) { return std::malloc(size); }

void hostFree(void* block, void*) {
  // The host gets the block from its header, while Blob::data() points past it, so the header size
  // is added before comparing.
  auto* user = static_cast<std::byte*>(block) + mem::kHeaderSize;
  if (user == watched) bytesAtFree.assign(user, user + 4);
  std::free(block);
}

TEST(BlobScrubTest, DestroyedValueIsOverwrittenBeforeItIsFreed) {
  ASSERT_EQ(mem::setAllocator(&hostAllocate, &hostFree, nullptr, false), kyxAvatar2Result_Success);
  {
    dyno::Blob value(4, dyno::TypeID::Int32);
    std::memset(value.data(), 0x11, 4);
    watched = value.data();
  }
  mem::checkLeaks();
  // Cleared so that a later block at the same address is not recorded.
  watched = nullptr;
  EXPECT_EQ(bytesAtFree, std::vector<std::byte>(4, dyno::Blob::kScrubByte));
}

TEST(DomainMemoryTest, ShutdownReleasesEverythingTheDomainAllocated) {
  ASSERT_EQ(mem::setAllocator(nullptr, nullptr, nullptr, true), kyxAvatar2Result_Success);
  ASSERT_TRUE(dyno::Domain::initializeWithDefaults());
  {
    const std::string text = R"({"Hit": {"force": 1.5, "label": "abc", "pos": {"type": "float", "size": 3}}})";
    auto reader = dyno::createJsonReader(text.data(), text.size());
    EXPECT_EQ(reader->read().size(), 1u);
    EXPECT_EQ(dyno::toString({dyno::typeIdAt(14), dyno::SystemId::Dyno}), "Hit");
  }
  EXPECT_TRUE(dyno::Domain::shutdown());
  mem::MemoryStats stats;
  mem::queryStats(stats);
  // Without this, the zero counts below would also hold if nothing had been counted.
  EXPECT_GT(stats.totalBlocks, 0u);
  EXPECT_EQ(stats.currentBlocks, 0u);
  EXPECT_EQ(stats.currentBytes, 0u);
  EXPECT_EQ(mem::checkLeaks(), kyxAvatar2Result_Success);
}

}  // namespace
