#include "mesh_simplification/edge_collapser.h"

namespace kyxa::math {

void EdgeCollapser::Queue::restore(std::uint32_t position) {
  const QueueEntry* entries = heap();
  if (position == 0 || entries[position].cost > entries[(position - 1) / 2].cost) {
    siftDown(position);
  } else {
    siftUp(position);
  }
}

bool EdgeCollapser::Queue::push(std::uint32_t index, float cost) {
  const auto room = std::uint32_t(storage.size() > kLead ? storage.size() - kLead : 0);
  if (count == room && !reserve(room ? 2 * room : 8)) return false;
  heap()[count++] = {cost, index};
  siftUp(count - 1);
  return true;
}

EdgeCollapser::QueueEntry EdgeCollapser::Queue::pop() {
  QueueEntry* heap = this->heap();
  const QueueEntry top = heap[0];
  const std::uint32_t n = --count;
  positions[top.index] = -1;
  if (n == 0) return top;
  // The last entry, which would sift down from the root, most often belongs near the
  // bottom: the hole at the root moves down along the cheaper children (the second on
  // a tie) to a leaf, one comparison a level and no branch on it, and the entry climbs
  // back from there past the parents that cost more. That is where a sift down from
  // the root would stop (the path's costs only grow), so the order is the same.
  const QueueEntry moving = heap[n];
  std::uint32_t position = 0;
  for (std::uint32_t left = 1, right = 2; right < n; left = 2 * position + 1, right = left + 1) {
    __builtin_prefetch(heap + 4 * position + 3);
    __builtin_prefetch(heap + 8 * position + 7);
    __builtin_prefetch(heap + 8 * position + 14);
    const std::uint32_t pick = left + std::uint32_t(heap[right].cost <= heap[left].cost);
    heap[position] = heap[pick];
    positions[heap[position].index] = std::int32_t(position);
    position = pick;
  }
  if (const std::uint32_t left = 2 * position + 1; left < n) {
    heap[position] = heap[left];
    positions[heap[position].index] = std::int32_t(position);
    position = left;
  }
  while (position > 0) {
    const std::uint32_t parent = (position - 1) / 2;
    if (!(heap[parent].cost > moving.cost)) break;
    heap[position] = heap[parent];
    positions[heap[position].index] = std::int32_t(position);
    position = parent;
  }
  heap[position] = moving;
  positions[moving.index] = std::int32_t(position);
  return top;
}

void EdgeCollapser::Queue::siftDown(std::uint32_t position) {
  QueueEntry* heap = this->heap();
  const std::uint32_t n = count;
  const QueueEntry moving = heap[position];
  for (;;) {
    std::uint32_t pick = position;
    float pickCost = moving.cost;
    const std::uint32_t left = 2 * position + 1, right = left + 1;
    // The grandchildren sit side by side on one line, the great-grandchildren on
    // two: they load one and two levels ahead of the comparisons that read them.
    __builtin_prefetch(heap + 4 * position + 3);
    __builtin_prefetch(heap + 8 * position + 7);
    __builtin_prefetch(heap + 8 * position + 14);
    if (left < n && heap[left].cost <= pickCost) {
      pick = left;
      pickCost = heap[left].cost;
    }
    if (right < n && heap[right].cost <= pickCost) pick = right;
    if (pick == position) break;
    heap[position] = heap[pick];
    positions[heap[position].index] = std::int32_t(position);
    position = pick;
  }
  heap[position] = moving;
  positions[moving.index] = std::int32_t(position);
}

void EdgeCollapser::Queue::siftUp(std::uint32_t position) {
  QueueEntry* heap = this->heap();
  const QueueEntry moving = heap[position];
  while (position > 0) {
    const std::uint32_t parent = (position - 1) / 2;
    if (moving.cost > heap[parent].cost) break;
    heap[position] = heap[parent];
    positions[heap[position].index] = std::int32_t(position);
    position = parent;
  }
  heap[position] = moving;
  positions[moving.index] = std::int32_t(position);
}

void EdgeCollapser::Queue::repair(std::uint32_t index, float cost) {
  const auto position = std::uint32_t(positions[index]);
  heap()[position].cost = cost;
  restore(position);
}

bool EdgeCollapser::Queue::update(std::uint32_t index, float cost) {
  if (!holds(index)) return push(index, cost);
  repair(index, cost);
  return true;
}

void EdgeCollapser::Queue::release() {
  for (std::uint32_t k = 0; k < count; ++k) positions[heap()[k].index] = -1;
  clear();
}

}  // namespace kyxa::math
