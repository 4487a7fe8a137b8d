#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/memory.h"
#include "platform/thread_pool.h"

namespace kyxa::math {

// Finds vertices (four floats each) that coincide exactly or lie within a
// tolerance, and writes a remap: every entry names a vertex at or below its own
// index, and a vertex whose entry is itself represents the others. Large inputs
// are welded by jobs on a pool, whose remap may hold chains towards lower indices.
class VertexWelder {
 public:
  struct Parameters {
    float tolerance = 0;  // zero, negative or NaN: exact matching
    ThreadPool* threadPool = nullptr;
    std::uint64_t threadCount = 1;  // 0: the pool's count
    std::uint32_t parallelThreshold = 131072;
  };

  // A list of vertex indices, five inline, then a block that doubles from 10.
  struct Bucket {
    std::uint32_t count;
    union {
      std::uint32_t inline_[5];
      struct {
        std::uint32_t capacity;
        std::uint32_t* block;
      } heap;
    };
    std::uint32_t* data() { return count > 5 ? heap.block : inline_; }
    bool append(std::uint32_t index);
  };
  struct BucketTable {
    AlignedArray<Bucket> buckets;
    bool prepare(std::uint32_t count);  // count empty buckets
    void clear();                       // frees the spilled blocks, keeps the storage
  };

  VertexWelder();
  VertexWelder(const VertexWelder&) = delete;
  VertexWelder& operator=(const VertexWelder&) = delete;
  ~VertexWelder();

  // False when memory is short (the remap is then not meaningful).
  bool weld(const float* vertices, std::uint32_t count, const Parameters& parameters,
            AlignedArray<std::uint32_t>& remap);

  // The bucket count for n vertices, from a list of 32 primes.
  static std::uint32_t bucketCountFor(std::uint32_t n);

  class WeldJob;
  class MergeJob;

 private:
  bool weldParallel(const float* vertices, std::uint32_t count, float tolerance, const float* extent,
                    std::uint32_t buckets, std::uint64_t jobs, ThreadPool& pool, std::uint32_t* remap);

  BucketTable table_;
  std::vector<std::unique_ptr<WeldJob>> jobs_;
};

// The weld pass over one vertex range into one table; writes the remap entries of
// that range only. extent is used in exact mode. False when memory is short.
bool weldRange(const float* vertices, std::uint32_t first, std::uint32_t end, float tolerance, const float* extent,
               std::uint32_t bucketCount, VertexWelder::BucketTable& table, std::uint32_t* remap);

}  // namespace kyxa::math
