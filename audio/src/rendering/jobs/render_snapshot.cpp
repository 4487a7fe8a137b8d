/*
 * Releases by hand what a snapshot holds, its jobs and its separately allocated direct-response
 * copies, and makes those copies on demand.
 */
#include "rendering/jobs/render_snapshot.h"

#include <new>

#include "propagation/direct_response.h"

namespace kyxa {

RenderSnapshot::~RenderSnapshot() {
  clearJobs();
  for (DirectResponse* copy : directCopies) {
    copy->~DirectResponse();
    freeAligned(copy);
  }
}

DirectResponse* RenderSnapshot::directCopy(std::uint32_t i) {
  // Fills every gap up to i: index 2 on an empty list makes three copies.
  while (directCopies.size() <= i) {
    void* block = allocateAligned(sizeof(DirectResponse), 16);
    if (!block) return nullptr;
    auto* copy = new (block) DirectResponse();
    if (!directCopies.push(copy)) {
      copy->~DirectResponse();
      freeAligned(block);
      return nullptr;
    }
  }
  return directCopies[i];
}

void RenderSnapshot::clearJobs() {
  for (IRJob& job : jobs) job.~IRJob();
  jobs.clear();
}

}  // namespace kyxa
