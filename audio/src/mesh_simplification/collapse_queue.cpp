#include "mesh_simplification/edge_collapser.h"

namespace kyxa::math {

bool EdgeCollapser::Queue::push(EdgeRecord* record) {
  EdgeRecord** slot = entries.append();
  if (!slot) return false;
  *slot = record;
  record->position = std::int32_t(entries.size() - 1);
  siftUp(entries.size() - 1);
  return true;
}

EdgeCollapser::EdgeRecord* EdgeCollapser::Queue::pop() {
  EdgeRecord* top = entries[0];
  const std::uint32_t last = entries.size() - 1;
  entries[0] = entries[last];
  entries[0]->position = 0;
  entries.truncate(last);
  if (last > 0) siftDown(0);
  return top;
}

void EdgeCollapser::Queue::siftDown(std::uint32_t position) {
  const std::uint32_t n = entries.size();
  for (;;) {
    std::uint32_t pick = position;
    const std::uint32_t left = 2 * position + 1, right = left + 1;
    if (left < n && entries[left]->cost <= entries[pick]->cost) pick = left;
    if (right < n && entries[right]->cost <= entries[pick]->cost) pick = right;
    if (pick == position) return;
    std::swap(entries[pick], entries[position]);
    entries[position]->position = std::int32_t(position);
    entries[pick]->position = std::int32_t(pick);
    position = pick;
  }
}

void EdgeCollapser::Queue::siftUp(std::uint32_t position) {
  while (position > 0) {
    const std::uint32_t parent = (position - 1) / 2;
    if (entries[position]->cost > entries[parent]->cost) return;
    std::swap(entries[parent], entries[position]);
    entries[position]->position = std::int32_t(position);
    entries[parent]->position = std::int32_t(parent);
    position = parent;
  }
}

void EdgeCollapser::Queue::repair(EdgeRecord* record) {
  const auto position = std::uint32_t(record->position);
  if (position == 0 || record->cost > entries[(position - 1) / 2]->cost) {
    siftDown(position);
  } else {
    siftUp(position);
  }
}

}  // namespace kyxa::math
