#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace kyxavatar {

// Hands the table's records to the sink in ascending id order, in full batches of kCapacity
// and a last partial one. `fill` names the batch's record array.
template <class Batch, class Record, std::size_t kCapacity, class Fill, class Sink>
void ReplayInBatches(const std::map<std::uint32_t, Record>& table, Fill fill, Sink sink) {
  Batch batch{};
  for (const auto& [id, record] : table) {
    fill(batch)[batch.count++] = record;
    if (batch.count == kCapacity) {
      sink(batch);
      batch.count = 0;
    }
  }
  if (batch.count > 0) sink(batch);
}

}  // namespace kyxavatar
