#include "mesh_simplification/edge_collapser.h"

#include <utility>

namespace kyxa::math {
namespace {

void place(EdgeCollapser::EdgeRecord* base, EdgeCollapser::QueueEntry* entries, std::uint32_t position,
           EdgeCollapser::QueueEntry entry) {
  entries[position] = entry;
  base[entry.index].position = std::int32_t(position);
}

}  // namespace

bool EdgeCollapser::Queue::push(EdgeRecord* record) {
  QueueEntry* slot = entries.append();
  if (!slot) return false;
  place(base, entries.begin(), entries.size() - 1, {record->cost, std::uint32_t(record - base)});
  siftUp(entries.size() - 1);
  return true;
}

EdgeCollapser::EdgeRecord* EdgeCollapser::Queue::pop() {
  EdgeRecord* top = record(entries[0]);
  const std::uint32_t last = entries.size() - 1;
  place(base, entries.begin(), 0, entries[last]);
  entries.truncate(last);
  if (last > 0) siftDown(0);
  return top;
}

void EdgeCollapser::Queue::siftDown(std::uint32_t position) {
  QueueEntry* heap = entries.begin();
  const std::uint32_t n = entries.size();
  const QueueEntry moving = heap[position];
  for (;;) {
    std::uint32_t pick = position;
    float pickCost = moving.cost;
    const std::uint32_t left = 2 * position + 1, right = left + 1;
    if (left < n && heap[left].cost <= pickCost) {
      pick = left;
      pickCost = heap[left].cost;
    }
    if (right < n && heap[right].cost <= pickCost) pick = right;
    if (pick == position) break;
    place(base, heap, position, heap[pick]);
    position = pick;
  }
  place(base, heap, position, moving);
}

void EdgeCollapser::Queue::siftUp(std::uint32_t position) {
  QueueEntry* heap = entries.begin();
  const QueueEntry moving = heap[position];
  while (position > 0) {
    const std::uint32_t parent = (position - 1) / 2;
    if (moving.cost > heap[parent].cost) break;
    place(base, heap, position, heap[parent]);
    position = parent;
  }
  place(base, heap, position, moving);
}

void EdgeCollapser::Queue::repair(EdgeRecord* record) {
  const auto position = std::uint32_t(record->position);
  entries[position].cost = record->cost;
  if (position == 0 || record->cost > entries[(position - 1) / 2].cost) {
    siftDown(position);
  } else {
    siftUp(position);
  }
}

}  // namespace kyxa::math
