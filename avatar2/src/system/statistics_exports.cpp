/*
 * Answers the memory, network and task statistics queries of the C interface. The three exports
 * differ only in the record type and the lambda that fills it. queryStats does the shared work: it
 * clears outSize, enters the runtime with Frame::Init, checks the arguments, has the record filled
 * and hands it to copyStatsRecord together with the caller's stated struct size.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/entry_frame.h"
#include "core/stats_copy.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "core/system_state.h"
#include "core/memory/allocator.h"
#include "loading/asset_loader.h"
#include "core/tasks/task_system.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

// The query hands over a mem::MemoryStats where the caller holds a kyxAvatar2MemoryStats, so the
// two records must change together. Equal sizes do not prove that the fields line up.
static_assert(sizeof(kyxAvatar2MemoryStats) == 48 && sizeof(mem::MemoryStats) == 48);
static_assert(sizeof(kyxAvatar2NetworkStats) == 32 && sizeof(avatar::http::NetworkStats) == 32);
static_assert(sizeof(kyxAvatar2TaskStats) == 132 && sizeof(kyxAvatar2AssetStats) == 16);

namespace {

// The common shape of the statistics queries; fetch fills the record or answers false
// when its source has nothing yet.
template <class Record, class Fetch>
kyxAvatar2Result queryStats(const char* name, void* stats, std::uint32_t statsStructSize,
                            std::uint32_t* outSize, Fetch fetch) {
  // Cleared ahead of runEntry, so a call refused there or by the argument checks also leaves 0
  // here.
  if (outSize != nullptr) *outSize = 0;
  return runEntry(name, Frame::Init, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(name, stats != nullptr);
    KYXA_REQUIRE(name, statsStructSize > 0);
    Record record{};
    if (!fetch(record)) {
      // Clears as many bytes as the caller stated, not sizeof(Record), so the stated size must not
      // exceed the real buffer.
      std::memset(stats, 0, statsStructSize);
      return kyxAvatar2Result_DataNotAvailable;
    }
    return avatarSystem::copyStatsRecord(&record, sizeof record, stats, statsStructSize, outSize);
  });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryMemoryStats(kyxAvatar2MemoryStats* stats,
                                                                       uint32_t statsStructSize,
                                                                       uint32_t* outSize) {
  return queryStats<mem::MemoryStats>("kyxAvatar2_QueryMemoryStats", stats, statsStructSize, outSize,
                                      [](mem::MemoryStats& record) { return mem::queryStats(record); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryNetworkStats(kyxAvatar2NetworkStats* stats,
                                                                        uint32_t statsStructSize,
                                                                        uint32_t* outSize) {
  return queryStats<avatar::http::NetworkStats>(
      "kyxAvatar2_QueryNetworkStats", stats, statsStructSize, outSize,
      [](avatar::http::NetworkStats& record) { return loading::queryNetworkStats(record); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryTaskStats(kyxAvatar2TaskStats* stats,
                                                                     uint32_t statsStructSize,
                                                                     uint32_t* outSize) {
  return queryStats<kyxAvatar2TaskStats>(
      "kyxAvatar2_QueryTaskStats", stats, statsStructSize, outSize, [](kyxAvatar2TaskStats& record) {
        const avatar::tasks::TaskStatistics figures =
            avatarSystem::getContext()->getFacet<avatar::tasks::ITaskSystem>().getStatistics();
        // Bounded by the shorter side: 10 source counts against 8 slots would copy 8 and drop 2,
        // while 6 counts would leave the last 2 slots at the zero that queryStats gave the record.
        const std::size_t buckets = std::min(figures.durationCounts.size(), std::size(record.durationBuckets));
        std::copy_n(figures.durationCounts.begin(), buckets, record.durationBuckets);
        record.pendingTasks = figures.pendingTasks;
        return true;
      });
}
