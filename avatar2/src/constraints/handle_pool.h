#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

// Generational slot pools: elements live contiguously by slot index, released slots
// are reused oldest first, and every release raises the slot's generation so that
// handles to the old element stop being valid.
namespace constraints {

template <typename T>
class HandlePool {
 public:
  virtual ~HandlePool() = default;

  std::pair<std::int32_t, std::uint32_t> createSlot() {
    std::int32_t index;
    if (!freeIndices.empty()) {
      index = freeIndices.front();
      freeIndices.pop_front();
      inUse[static_cast<std::size_t>(index)] = true;
    } else {
      generations.push_back(0);
      inUse.push_back(true);
      index = static_cast<std::int32_t>(generations.size() - 1);
    }
    return {index, generations[static_cast<std::size_t>(index)]};
  }

  void release(std::int32_t index) {
    freeIndices.push_back(index);
    inUse[static_cast<std::size_t>(index)] = false;
    ++generations[static_cast<std::size_t>(index)];
  }

  void releaseAll() {
    for (std::size_t index = 0; index < inUse.size(); ++index)
      if (inUse[index]) release(static_cast<std::int32_t>(index));
  }

  bool isInUse(std::size_t index) const { return index < inUse.size() && inUse[index]; }

  // What Handle::destroy does with the slot; a pool whose elements own more overrides it.
  virtual void destroyElement(std::int32_t index) { release(index); }

  std::deque<std::int32_t> freeIndices;
  std::vector<std::uint32_t> generations;
  std::vector<bool> inUse;
  std::vector<T> items;
  std::weak_ptr<HandlePool> self;
};

// A pool made as a shared object that knows itself.
template <typename Pool>
std::shared_ptr<Pool> makePool() {
  auto pool = std::make_shared<Pool>();
  pool->self = pool;
  return pool;
}

template <typename T>
struct Handle {
  std::int32_t index = -1;
  std::uint32_t generation = 0;
  std::shared_ptr<HandlePool<T>> pool;

  bool isValid() const {
    return pool && index >= 0 && static_cast<std::size_t>(index) < pool->generations.size() &&
           pool->generations[static_cast<std::size_t>(index)] == generation;
  }
  T* get() const { return &pool->items[static_cast<std::size_t>(index)]; }
  void destroy() {
    pool->destroyElement(index);
    pool.reset();
  }
};

// Takes a slot in the pool and makes its element a fresh value, growing the storage.
template <typename T>
Handle<T> createInPool(HandlePool<T>& pool, T fresh) {
  std::shared_ptr<HandlePool<T>> strong(pool.self);
  auto [index, generation] = pool.createSlot();
  const auto slot = static_cast<std::size_t>(index);
  if (slot >= pool.items.size()) pool.items.resize(slot + 1);
  pool.items[slot] = std::move(fresh);
  return {index, generation, std::move(strong)};
}

}  // namespace constraints
