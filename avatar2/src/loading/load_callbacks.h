#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "loading/load_info.h"

namespace asset {
class ItemCollection;
}

namespace loading {

// The completion of a parsed load: called once, on the main thread, with the URI, the
// collection (empty when the load failed) and the load's own load info.
using LoadCallback =
    std::function<void(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info)>;

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The completion of a fetch without parsing: the bytes are empty when nothing came.
using RawLoadCallback = std::function<void(std::string_view name, std::string_view uri, Bytes bytes, bool remote,
                                           bool fromCache, const LoadInfo& info, std::int64_t responseCode)>;

// One load waiting for a fetch and parse in flight.
struct LoadWaiter {
  LoadCallback callback;
  LoadInfo info;
};

}  // namespace loading
