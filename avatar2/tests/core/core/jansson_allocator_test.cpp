/*
 * Checks whose allocator jansson uses at a given moment: the host's by default, the runtime's
 * inside a Scope, and the host's again inside an Outside nested in that Scope. The fixture plays
 * the host with counting malloc wrappers, and the tests compare those counts with the block count
 * of the memory tracker. A document has to be released on the side that made it, or neither count
 * comes back to its start.
 */
#include "core/jansson_allocator.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>

#include "core/memory/allocator.h"

namespace {

// The host's own jansson allocator, counting what reaches it.
int hostAllocations = 0;
int hostReleases = 0;
void* hostAllocate(std::size_t size) {
  ++hostAllocations;
  return std::malloc(size);
}
void hostRelease(void* block) {
  // Freeing null releases nothing, so counting it would break the comparison with hostAllocations.
  if (block != nullptr) ++hostReleases;
  std::free(block);
}

class JanssonAllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host's functions go in before install(), so that they are the ones uninstall() has to
    // bring back.
    json_set_alloc_funcs(hostAllocate, hostRelease);
    hostAllocations = hostReleases = 0;
    ASSERT_EQ(mem::setAllocator(nullptr, nullptr, nullptr, false), kyxAvatar2Result_Success);
    jansson_allocator::install();
  }
  void TearDown() override {
    jansson_allocator::uninstall();
    mem::checkLeaks();
    // Jansson's functions are global to the process, so the counting pair would otherwise stay in
    // use after the test.
    json_set_alloc_funcs(std::malloc, std::free);
  }

  static std::uint64_t trackedBlocks() {
    mem::MemoryStats stats;
    mem::queryStats(stats);
    return stats.currentBlocks;
  }
};

TEST_F(JanssonAllocatorTest, RuntimeDocumentsUseTheRuntimeAllocatorAndHostDocumentsTheHosts) {
  const std::uint64_t before = trackedBlocks();
  json_t* runtimeDocument = nullptr;
  {
    jansson_allocator::Scope scope;
    runtimeDocument = json_pack("{s:i}", "answer", 42);
  }
  EXPECT_GT(trackedBlocks(), before);
  EXPECT_EQ(hostAllocations, 0);

  json_t* hostDocument = json_pack("[i,i]", 1, 2);
  EXPECT_GT(hostAllocations, 0);

  {
    jansson_allocator::Scope scope;
    json_decref(runtimeDocument);
  }
  EXPECT_EQ(trackedBlocks(), before);
  json_decref(hostDocument);
  EXPECT_EQ(hostReleases, hostAllocations);
}

// The host's callbacks may run inside the runtime's jansson use (a parse error is logged
// there): what they make and free with jansson stays the host's.
TEST_F(JanssonAllocatorTest, CallsOutToTheHostUseTheHostsAllocator) {
  json_t* earlier = json_string("made by the host before");
  const int hostBlocks = hostAllocations;
  const std::uint64_t before = trackedBlocks();
  json_t* kept = nullptr;
  {
    jansson_allocator::Scope scope;
    {
      jansson_allocator::Outside host;
      kept = json_pack("{s:i}", "line", 3);
      // Made before the Scope and freed in the middle of it, yet both ends must reach the host's
      // functions.
      json_decref(earlier);
    }
    EXPECT_EQ(trackedBlocks(), before);
    json_t* runtimeDocument = json_string("the runtime's again");
    EXPECT_GT(trackedBlocks(), before);
    json_decref(runtimeDocument);
  }
  EXPECT_GT(hostAllocations, hostBlocks);
  json_decref(kept);
  EXPECT_EQ(hostReleases, hostAllocations);
  EXPECT_EQ(trackedBlocks(), before);
}

TEST_F(JanssonAllocatorTest, HostDocumentsOutliveTheRuntime) {
  json_t* hostDocument = json_string("made while the runtime runs");
  // TearDown calls uninstall() once more, so a repeated call has to be accepted too.
  jansson_allocator::uninstall();
  json_malloc_t allocate = nullptr;
  json_free_t release = nullptr;
  json_get_alloc_funcs(&allocate, &release);
  EXPECT_EQ(allocate, hostAllocate);
  EXPECT_EQ(release, hostRelease);
  json_decref(hostDocument);
  EXPECT_EQ(hostReleases, hostAllocations);
}

TEST_F(JanssonAllocatorTest, LeavesAReplacementMadeLaterInPlace) {
  // Plays a host that changes allocators after install(). Bringing back the older host functions
  // here would undo its choice.
  json_set_alloc_funcs(std::malloc, std::free);
  jansson_allocator::uninstall();
  json_malloc_t allocate = nullptr;
  json_free_t release = nullptr;
  json_get_alloc_funcs(&allocate, &release);
  EXPECT_EQ(allocate, std::malloc);
}

}  // namespace
