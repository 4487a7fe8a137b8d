/*
 * Maps every vertex to itself or to an earlier one that equals it or lies closer than a tolerance,
 * by hashing positions into buckets and comparing within a bucket. weld runs one weldRange over
 * all vertices or, for large inputs with a pool, a job per vertex range with a table of its own.
 * Merge jobs then fold those tables into the first, bucket by bucket, and may start only once the
 * weld pass is complete. A bucket's count tells whether its entries sit inline or in an allocated
 * block, so tables must be cleared to free the blocks.
 */
#include "mesh_simplification/vertex_welder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace kyxa::math {
namespace {

constexpr std::uint32_t kPrimes[32] = {2,        3,        5,        11,        23,        53,        97,
                                       193,      389,      769,      1543,      3079,      6151,      12289,
                                       24593,    49157,    98317,    196613,    393241,    786433,    1572869,
                                       3145739,  6291469,  12582917, 25165843,  50331653,  100663319, 201326611,
                                       402653189, 805306457, 1610612741, 4294967291u};

// Truncation toward zero; NaN and values outside the range give the integer with
// only the top bit set.
std::int32_t cellOf(float x) {
  // The test comes before the cast because converting an out-of-range float is undefined in C++;
  // in its negated form it catches NaN as well.
  if (!(x > -2147483648.0f && x < 2147483648.0f)) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(x);
}
std::int64_t keyOf(float x) {
  if (!(x > -9.2233720e18f && x < 9.2233720e18f)) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(x);
}

// Merge jobs can write the same entry at once, as a vertex within a tolerance may sit in buckets
// of several jobs. Relaxed order is enough for the entries themselves: no job reads the remap.
void store(std::uint32_t* remap, std::uint32_t i, std::uint32_t value) {
  std::atomic_ref<std::uint32_t>(remap[i]).store(value, std::memory_order_relaxed);
}

const float* vertexAt(const float* vertices, std::uint32_t i) { return vertices + 4 * std::size_t(i); }

// The w lane counts too, and the comparison is strict: two vertices exactly the tolerance apart
// stay separate.
bool within(const float* a, const float* b, float tolerance) {
  float sum = 0;
  for (int k = 0; k < 4; ++k) sum += (a[k] - b[k]) * (a[k] - b[k]);
  return sum < tolerance * tolerance;
}
// By float comparison 0 equals -0, and a vertex with a NaN lane equals nothing, so it keeps its
// own index.
bool equal(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3]; }

bool matches(const float* a, const float* b, float tolerance) {
  return tolerance > 0 ? within(a, b, tolerance) : equal(a, b);
}

// Different cells may share a bucket, which costs comparisons but no wrong match, as the positions
// are compared afterwards. Unsigned arithmetic lets the products wrap.
std::uint32_t cellBucket(std::int32_t cx, std::int32_t cy, std::int32_t cz, std::uint32_t buckets) {
  const std::uint32_t h = 1713823229u * std::uint32_t(cz) - 887442657u * std::uint32_t(cy) -
                          1918454973u * std::uint32_t(cx);
  return h % buckets;
}

}  // namespace

bool VertexWelder::Bucket::append(std::uint32_t index) {
  if (count < 5) {
    inline_[count++] = index;
    return true;
  }
  // The test for 5 must come first: until then the inline entries occupy the bytes of
  // heap.capacity. Capacities run 10, 20, 40.
  if (count == 5 || count == heap.capacity) {
    const std::uint32_t capacity = count == 5 ? 10 : 2 * heap.capacity;
    auto* block = static_cast<std::uint32_t*>(kyxa::allocate(std::uint64_t(capacity) * 4));
    if (!block) return false;
    // The entries are copied before heap is written, since heap overlaps the inline slots; count
    // is still the old one, so data() finds the old place.
    std::memcpy(block, data(), count * 4);
    if (count > 5) kyxa::free(heap.block);
    heap.block = block;
    heap.capacity = capacity;
  }
  heap.block[count++] = index;
  return true;
}

bool VertexWelder::BucketTable::prepare(std::uint32_t count) {
  // Blocks of an earlier run are freed first, because zeroing the buckets would lose their
  // addresses.
  clear();
  if (!buckets.resize(count)) return false;
  buckets.zero();
  return true;
}

void VertexWelder::BucketTable::clear() {
  for (Bucket& b : buckets) {
    if (b.count > 5) kyxa::free(b.heap.block);
    // A zero count makes a second clear harmless and marks the bucket as inline again.
    b.count = 0;
  }
}

std::uint32_t VertexWelder::bucketCountFor(std::uint32_t n) {
  // The index is the position of the highest set bit: n = 1000 has bit 9 on top and gets 769
  // buckets, n = 1024 gets 1543.
  return n == 0 ? 23 : kPrimes[31 - std::countl_zero(n)];
}

bool weldRange(const float* vertices, std::uint32_t first, std::uint32_t end, float tolerance, const float* extent,
               std::uint32_t bucketCount, VertexWelder::BucketTable& table, std::uint32_t* remap) {
  VertexWelder::Bucket* buckets = table.buckets.data();
  if (!(tolerance > 0)) {
    // Scales the weighted sum so that it varies by about 2^30 over the bounding box. When x, y and
    // z have no extent the scale is infinite, keyOf returns its fallback, and all vertices share
    // bucket 0.
    const float scale = 1073741824.0f / (3 * extent[0] + 5 * extent[1] + 7 * extent[2]);
    for (std::uint32_t i = first; i < end; ++i) {
      const float* v = vertexAt(vertices, i);
      const std::int64_t key = keyOf((3 * v[0] + 5 * v[1] + 7 * v[2]) * scale);
      VertexWelder::Bucket& b = buckets[std::uint32_t(std::uint64_t(key)) % bucketCount];
      std::uint32_t found = i;
      for (std::uint32_t k = 0; k < b.count; ++k) {
        if (equal(vertexAt(vertices, b.data()[k]), v)) {
          found = b.data()[k];
          break;
        }
      }
      store(remap, i, found);
      // Only a vertex without a match enters the table, so a remap entry written here points
      // straight at a representative.
      if (found == i && !b.append(i)) return false;
    }
    return true;
  }
  // A vertex's buckets, the cells its tolerance box overlaps in x, y, z order.
  struct Cells {
    std::uint32_t count;
    std::uint32_t bucket[8];
  };
  // Cells are two tolerances wide. With tolerance 0.5, x = 3.2 spans 2.7 to 3.7 and so cells 2 and
  // 3, while x = 3.6 spans cells 3 and 4. Vertices within the tolerance have overlapping boxes and
  // thus meet in a shared cell.
  const float s = 1.0f / (2 * tolerance);
  auto cellsOf = [&](std::uint32_t i, Cells& cells) {
    const float* v = vertexAt(vertices, i);
    std::int32_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
      lo[a] = cellOf((v[a] - tolerance) * s);
      // A cell is twice the tolerance wide, so a vertex spans at most two per axis.
      hi[a] = std::int32_t(std::min<std::int64_t>(cellOf((v[a] + tolerance) * s), std::int64_t(lo[a]) + 1));
      // An upper bound out of range comes back as the lowest integer; without this the loops would
      // yield no cell and the vertex would never be entered.
      hi[a] = std::max(hi[a], lo[a]);
    }
    cells.count = 0;
    // At most 2 * 2 * 2 cells result, which is what the eight slots of bucket rely on.
    for (std::int64_t x = lo[0]; x <= hi[0]; ++x)
      for (std::int64_t y = lo[1]; y <= hi[1]; ++y)
        for (std::int64_t z = lo[2]; z <= hi[2]; ++z)
          cells.bucket[cells.count++] = cellBucket(std::int32_t(x), std::int32_t(y), std::int32_t(z), bucketCount);
  };
  // The buckets are read at random: those of a vertex a few places ahead are
  // worked out and loaded while the current one is matched.
  constexpr std::uint32_t kAhead = 8;
  Cells ring[kAhead];
  for (std::uint32_t i = first; i < std::min(end, first + kAhead); ++i) cellsOf(i, ring[i % kAhead]);
  for (std::uint32_t i = first; i < end; ++i) {
    const float* v = vertexAt(vertices, i);
    // A copy, because the same ring slot is refilled below: slot 3 passes from vertex 3 to vertex
    // 11.
    const Cells cells = ring[i % kAhead];
    if (i + kAhead < end) {
      Cells& ahead = ring[i % kAhead];
      cellsOf(i + kAhead, ahead);
      for (std::uint32_t k = 0; k < ahead.count; ++k) __builtin_prefetch(&buckets[ahead.bucket[k]]);
    }
    std::uint32_t found = i;
    // The first match in cell and bucket order wins, not the nearest one.
    for (std::uint32_t c = 0; c < cells.count && found == i; ++c) {
      VertexWelder::Bucket& b = buckets[cells.bucket[c]];
      for (std::uint32_t k = 0; k < b.count; ++k) {
        if (within(vertexAt(vertices, b.data()[k]), v, tolerance)) {
          found = b.data()[k];
          break;
        }
      }
    }
    store(remap, i, found);
    // Matched vertices are not entered, so groups do not creep: with tolerance 1 and x = 0, 0.8,
    // 1.6, the second maps to the first and the third stands alone.
    if (found == i) {
      for (std::uint32_t c = 0; c < cells.count; ++c)
        if (!buckets[cells.bucket[c]].append(i)) return false;
    }
  }
  return true;
}

class VertexWelder::WeldJob final : public ThreadPool::Job {
 public:
  // Buckets have no destructor, so their blocks must be freed here.
  ~WeldJob() override { table.clear(); }
  void run() override { ok = weldRange(vertices, first, end, tolerance, extent, bucketCount, table, remap); }

  const float* vertices = nullptr;
  std::uint32_t first = 0, end = 0;
  std::uint32_t* remap = nullptr;
  float tolerance = 0;
  const float* extent = nullptr;
  std::uint32_t bucketCount = 0;
  BucketTable table;
  bool ok = true;
};

// Folds one range of buckets from the tables of jobs 1 and up into that of job 0. The ranges do
// not overlap, so appending to the shared target table needs no lock.
class VertexWelder::MergeJob final : public ThreadPool::Job {
 public:
  void run() override;

  const std::vector<std::unique_ptr<WeldJob>>* jobs = nullptr;  // job 0 holds the target table
  std::uint32_t first = 0, end = 0;
  const float* vertices = nullptr;
  std::uint32_t* remap = nullptr;
  float tolerance = 0;
  bool ok = true;
};

void VertexWelder::MergeJob::run() {
  for (std::uint32_t b = first; b < end; ++b) {
    Bucket& target = (*jobs)[0]->table.buckets[b];
    // Going through the jobs in order keeps remap entries pointing downwards, as the target then
    // holds vertices of earlier ranges or earlier ones of the same range.
    for (std::size_t j = 1; j < jobs->size(); ++j) {
      Bucket& source = (*jobs)[j]->table.buckets[b];
      for (std::uint32_t k = 0; k < source.count; ++k) {
        const std::uint32_t v = source.data()[k];
        std::uint32_t found = v;
        for (std::uint32_t t = 0; t < target.count; ++t) {
          if (matches(vertexAt(vertices, target.data()[t]), vertexAt(vertices, v), tolerance)) {
            found = target.data()[t];
            break;
          }
        }
        if (found != v) {
          // Vertices already mapped to v are left alone, which makes chains: if 9 maps to 7 and 7
          // is now mapped to 2, a reader must follow 9, 7, 2.
          store(remap, v, found);
        } else if (!target.append(v)) {
          ok = false;
          return;
        }
      }
    }
  }
}

VertexWelder::VertexWelder() = default;
VertexWelder::~VertexWelder() { table_.clear(); }

bool VertexWelder::weld(const float* vertices, std::uint32_t n, const Parameters& parameters,
                        AlignedArray<std::uint32_t>& remap) {
  if (!remap.resize(n)) return false;
  const float tolerance = parameters.tolerance > 0 ? parameters.tolerance : 0.0f;
  float extent[4] = {0, 0, 0, 0};
  // The extent feeds the exact-mode hash alone. fmin and fmax pass over NaN coordinates.
  if (tolerance == 0 && n > 0) {
    float lo[4], hi[4];
    std::fill(lo, lo + 4, 3.4028235e38f);
    std::fill(hi, hi + 4, -3.4028235e38f);
    for (std::uint32_t i = 0; i < n; ++i) {
      for (int k = 0; k < 4; ++k) {
        lo[k] = std::fmin(lo[k], vertexAt(vertices, i)[k]);
        hi[k] = std::fmax(hi[k], vertexAt(vertices, i)[k]);
      }
    }
    for (int k = 0; k < 4; ++k) extent[k] = hi[k] - lo[k];
  }
  const std::uint32_t buckets = bucketCountFor(n);
  // Exact matching goes parallel at twice the threshold, by default above 262144 vertices instead
  // of 131072.
  const std::uint64_t threshold = tolerance == 0 ? 2 * std::uint64_t(parameters.parallelThreshold)
                                                 : parameters.parallelThreshold;
  ThreadPool* pool = parameters.threadPool;
  std::uint64_t jobs = parameters.threadCount;
  if (pool && jobs == 0) jobs = pool->getThreadCount();
  // A thread count of 1 forces the serial path even with a pool. The job count is capped at n.
  if (pool && parameters.threadCount != 1 && jobs > 1 && n > threshold)
    return weldParallel(vertices, n, tolerance, extent, buckets, std::min<std::uint64_t>(jobs, n), *pool, remap.data());
  // With a tolerance each vertex enters the (usually eight) cells its box overlaps:
  // the serial table has four times the buckets, so that most hold their entries
  // inline. The parallel jobs keep one table each and stay at the smaller count.
  const std::uint32_t serialBuckets =
      tolerance > 0 ? bucketCountFor(std::uint32_t(std::min<std::uint64_t>(4 * std::uint64_t(n), 0x7FFFFFFFu)))
                    : buckets;
  // The table and the pass must be given the same count, since hashes are reduced modulo it. 1000
  // vertices with a tolerance look up 4000 and get 3079 buckets.
  const bool ok = table_.prepare(serialBuckets) &&
                  weldRange(vertices, 0, n, tolerance, extent, serialBuckets, table_, remap.data());
  table_.clear();
  return ok;
}

bool VertexWelder::weldParallel(const float* vertices, std::uint32_t n, float tolerance, const float* extent,
                                std::uint32_t buckets, std::uint64_t m, ThreadPool& pool, std::uint32_t* remap) {
  std::vector<MergeJob> merges;
  try {
    while (jobs_.size() < m) jobs_.push_back(std::make_unique<WeldJob>());
    // Drops jobs left from a run with more of them, because merging reads every table in jobs_.
    jobs_.resize(m);
    merges.resize(m);
  } catch (const std::bad_alloc&) {
    return false;
  }
  bool ok = true;
  // Rounded up, with the ranges clamped to n: 5 vertices in 4 jobs give 0-2, 2-4, 4-5 and an empty
  // range.
  const std::uint64_t chunk = (n + m - 1) / m;
  JobGroup weldGroup;
  for (std::uint64_t k = 0; k < m; ++k) {
    WeldJob& job = *jobs_[k];
    job.vertices = vertices;
    job.first = std::uint32_t(std::min<std::uint64_t>(k * chunk, n));
    job.end = std::uint32_t(std::min<std::uint64_t>(job.first + chunk, n));
    job.remap = remap;
    job.tolerance = tolerance;
    job.extent = extent;
    // One count for all jobs, so that bucket b covers the same cells in each table; the merge
    // depends on it.
    job.bucketCount = buckets;
    job.ok = job.table.prepare(buckets);
    ok = ok && job.ok;
  }
  // Nothing is queued until all tables are prepared, so a failure above leaves no job running.
  if (ok) {
    for (auto& job : jobs_) {
      job->group = &weldGroup;
      job->priority = 1.0f;
      pool.addJob(job.get());
    }
    weldGroup.wait();
    for (auto& job : jobs_) ok = ok && job->ok;
  }
  if (ok) {
    JobGroup mergeGroup;
    const std::uint64_t bucketChunk = (buckets + m - 1) / m;
    for (std::uint64_t k = 0; k < m; ++k) {
      MergeJob& merge = merges[k];
      merge.jobs = &jobs_;
      merge.first = std::uint32_t(std::min<std::uint64_t>(k * bucketChunk, buckets));
      merge.end = std::uint32_t(std::min<std::uint64_t>(merge.first + bucketChunk, buckets));
      merge.vertices = vertices;
      merge.remap = remap;
      merge.tolerance = tolerance;
      merge.group = &mergeGroup;
      merge.priority = 1.0f;
      pool.addJob(&merge);
    }
    mergeGroup.wait();
    for (const MergeJob& merge : merges) ok = ok && merge.ok;
  }
  // Runs after failures too, so no spilled block outlives the call; the bucket storage stays for
  // the next one.
  for (auto& job : jobs_) job->table.clear();
  return ok;
}

}  // namespace kyxa::math
