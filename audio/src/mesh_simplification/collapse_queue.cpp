#include "mesh_simplification/edge_collapser.h"

namespace kyxa::math {

void EdgeCollapser::Queue::restore(std::uint32_t position) {
  if (position == 0 || entries[position].cost > entries[(position - 1) / 2].cost) {
    siftDown(position);
  } else {
    siftUp(position);
  }
}

bool EdgeCollapser::Queue::push(EdgeRecord* record) {
  QueueEntry* slot = entries.append();
  if (!slot) return false;
  *slot = {record->cost, std::uint32_t(record - base)};
  siftUp(entries.size() - 1);
  return true;
}

EdgeCollapser::EdgeRecord* EdgeCollapser::Queue::pop() {
  const std::uint32_t index = entries[0].index;
  const std::uint32_t last = entries.size() - 1;
  entries[0] = entries[last];
  entries.truncate(last);
  if (last > 0) siftDown(0);
  positions[index] = -1;
  return base + index;
}

void EdgeCollapser::Queue::siftDown(std::uint32_t position) {
  QueueEntry* heap = entries.begin();
  const std::uint32_t n = entries.size();
  const QueueEntry moving = heap[position];
  for (;;) {
    std::uint32_t pick = position;
    float pickCost = moving.cost;
    const std::uint32_t left = 2 * position + 1, right = left + 1;
    // The grandchildren sit side by side: their line loads while the children are compared.
    __builtin_prefetch(heap + 4 * position + 3);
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
  QueueEntry* heap = entries.begin();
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

void EdgeCollapser::Queue::repair(EdgeRecord* record) {
  const auto position = std::uint32_t(positions[record - base]);
  entries[position].cost = record->cost;
  restore(position);
}

bool EdgeCollapser::Queue::update(EdgeRecord* record) {
  if (!holds(*record)) return push(record);
  repair(record);
  return true;
}

void EdgeCollapser::Queue::release() {
  for (const QueueEntry& entry : entries) positions[entry.index] = -1;
  clear();
}

}  // namespace kyxa::math
