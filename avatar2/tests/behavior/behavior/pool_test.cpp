#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "animation/shared_object_pool.h"
#include "core/memory/allocator.h"

namespace {

using animation::SharedObjectPool;

TEST(SharedObjectPoolTest, RecyclesLastInFirstOutAndDestroysObjectsOutlivingIt) {
  int made = 0;
  int resets = 0;
  auto pool = std::make_unique<SharedObjectPool<int>>([&] { return new int(++made); }, [&](int& value) {
    ++resets;
    value = 0;
  });
  auto first = pool->acquire();
  auto second = pool->acquire();
  int* secondAddress = second.get();
  first.reset();
  second.reset();
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(pool->idleCount(), 2u);
  EXPECT_EQ(pool->acquire().get(), secondAddress);
  auto outliving = pool->acquire();
  pool.reset();
  outliving.reset();  // deleted, not returned
  EXPECT_EQ(made, 2);

  SharedObjectPool<int> empty([] { return nullptr; }, [](int&) {});
  EXPECT_EQ(empty.acquire(), nullptr);
}

// A weak pointer keeps the control block, and the object returns with it: reset when the
// last shared pointer goes, idle only once the weak one goes too, and destroyed instead
// when the pool went in between.
TEST(SharedObjectPoolTest, AnObjectReturnsWithItsControlBlock) {
  struct Counted {
    int* destroyed;
    int value = 1;
    ~Counted() { ++*destroyed; }
  };
  int destroyed = 0;
  auto pool = std::make_unique<SharedObjectPool<Counted>>([&] { return new Counted{&destroyed}; },
                                                          [](Counted& object) { object.value = 0; });
  auto object = pool->acquire();
  Counted* address = object.get();
  std::weak_ptr<Counted> watcher = object;
  object.reset();
  EXPECT_EQ(address->value, 0);
  EXPECT_EQ(pool->idleCount(), 0u);
  watcher.reset();
  EXPECT_EQ(pool->idleCount(), 1u);
  object = pool->acquire();
  EXPECT_EQ(object.get(), address);

  watcher = object;
  object.reset();
  pool.reset();
  EXPECT_EQ(destroyed, 0);
  watcher.reset();
  EXPECT_EQ(destroyed, 1);
}

// Objects come back from other threads than the one that took them.
TEST(SharedObjectPoolTest, ObjectsReturnFromOtherThreads) {
  std::atomic<int> made{0};
  SharedObjectPool<int> pool([&] { return new int(++made); }, [](int& value) { value = 0; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&pool] {
      for (int i = 0; i < 200; ++i) {
        std::shared_ptr<int> object = pool.acquire();
        std::thread([held = std::move(object)] {}).join();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(pool.idleCount(), static_cast<std::size_t>(made.load()));
  EXPECT_LE(made.load(), 8);
}

// The pool may go while other threads release its objects: each object is destroyed
// once, whether it came back before the pool went or after.
TEST(SharedObjectPoolTest, ObjectsReleasedWhileThePoolGoesAreEachDestroyedOnce) {
  struct Counted {
    std::atomic<int>* destroyed;
    ~Counted() { ++*destroyed; }
  };
  std::atomic<int> made{0};
  std::atomic<int> destroyed{0};
  for (int round = 0; round < 20; ++round) {
    auto pool = std::make_unique<SharedObjectPool<Counted>>(
        [&] {
          ++made;
          return new Counted{&destroyed};
        },
        [](Counted&) {});
    std::vector<std::shared_ptr<Counted>> out;
    for (int i = 0; i < 8; ++i) out.push_back(pool->acquire());
    out[0].reset();  // idle when the pool goes
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < out.size(); ++t) {
      threads.emplace_back([&go, held = std::move(out[t])]() mutable {
        while (!go.load()) std::this_thread::yield();
        held.reset();
      });
    }
    go.store(true);
    pool.reset();
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(made.load(), 160);
  EXPECT_EQ(destroyed.load(), made.load());
}

// Once the pool has made as many objects as are out at once, acquiring and releasing
// them (the shared pointers' control blocks included) allocates nothing, also when the
// free list grows and shrinks across many objects.
TEST(SharedObjectPoolTest, AcquiringAndReleasingAllocatesNothingOnceWarm) {
  ASSERT_EQ(mem::setAllocator(nullptr, nullptr, nullptr, false), kyxAvatar2Result_Success);
  {
    SharedObjectPool<int> pool([] { return new int(0); }, [](int& value) { value = 0; });
    constexpr int kOut = 40;
    std::vector<std::shared_ptr<int>> out;
    out.reserve(kOut);
    auto cycle = [&] {
      for (int i = 0; i < kOut; ++i) out.push_back(pool.acquire());
      while (!out.empty()) out.pop_back();
    };
    cycle();
    mem::MemoryStats before;
    mem::queryStats(before);
    for (int round = 0; round < 10; ++round) cycle();
    mem::MemoryStats after;
    mem::queryStats(after);
    EXPECT_EQ(after.totalBlocks - before.totalBlocks, 0u);
    EXPECT_EQ(pool.idleCount(), static_cast<std::size_t>(kOut));
  }
  EXPECT_EQ(mem::checkLeaks(), kyxAvatar2Result_Success);
}

}  // namespace
