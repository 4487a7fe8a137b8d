#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "loading/load_callbacks.h"

namespace asset {
class ItemCollection;
}
namespace gltf {
class Model;
}

// The main-thread steps that finish a load: they move its requests, start the parse,
// register the collection and call back every load waiting for it.
namespace loading {

// The raw completion of the loads that go on to be parsed.
void onLoadCompleted(std::string_view name, std::string_view uri, Bytes bytes, bool remote, bool fromCache,
                     const LoadInfo& info, std::int64_t responseCode);
// Registers the collection (or the failure) and calls every waiter of the load, once.
void onParsed(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info);

// Parse at once on the calling thread with the parser the whole URI names, then onParsed.
void parseNow(std::string_view uri, const std::uint8_t* data, std::size_t size, const LoadInfo& info);
void parseModelNow(std::string_view uri, const gltf::Model* model, const LoadInfo& info);

// The failure message of a request: format holds %s for the redacted URI, then %d.
std::string requestFailureText(const char* format, std::string_view uri, kyxAvatar2RequestId request);

// The completions that hand a collection to the entity that asked for it.
void onEntityUriLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info);
void onEntityMemoryLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection,
                          const LoadInfo& info);

}  // namespace loading
