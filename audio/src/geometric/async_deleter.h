#pragma once

#include "platform/thread_pool.h"

namespace kyxa {

class GeometricAudioContext;

// Releases a record on "KYXA Update" once the updates queued before it have run. Each
// record type defines its own run.
template <class Record>
class AsyncDeleter final : public ThreadPool::Job {
 public:
  AsyncDeleter(GeometricAudioContext* owner, Record* target) : context(owner), record(target) { priority = 1.0f; }
  void run() override;

  GeometricAudioContext* context;
  Record* record;
};

}  // namespace kyxa
