/*
 * Takes a fetched or ready-made asset through parsing to the callbacks of the loads that wait for
 * it. onLoadCompleted receives fetched bytes and submits a ParseTask that is given onParsed as its
 * completion, while parseNow and parseModelNow parse on the spot and call onParsed directly. A
 * failed fetch also ends in onParsed, with an empty collection, so waiters are called back on
 * either outcome. The waiters sit in the loader state's loadsInFlight under a LoadKey, and these
 * steps do nothing once no loader state is running. The entity completions at the end pass a
 * collection to its entity or settle the request.
 */
#include "loading/load_completion.h"

#include <cstdio>
#include <string>
#include <vector>

#include "logger/logger.h"
#include "loading/asset_manager.h"
#include "loading/load_requests.h"
#include "loading/loader_state.h"
#include "loading/parse_task.h"
#include "loading/send_event.h"
#include "assets/original_item_collection.h"
#include "loading/loaders/uri_redaction.h"
#include "entities/entity.h"
#include "entities/entity_events.h"

namespace loading {

namespace lr = loading::load_request;

namespace {

// Remote is tested first, so a remote load reports HttpLoadFailed whatever fromCache says.
lr::LoadRequestFailureReason fetchFailure(bool remote, bool fromCache) {
  if (remote) return lr::LoadRequestFailureReason::HttpLoadFailed;
  return fromCache ? lr::LoadRequestFailureReason::CacheLoadFailed : lr::LoadRequestFailureReason::DiskLoadFailed;
}

// An entity may be gone by the time its load ends. The collection is then dropped and the request
// cancelled, but only while it is in progress, because cancelling a finished one logs an internal
// error. With a live entity and no collection, failUnknown leaves a request alone that has already
// failed with a more exact reason.
void handToEntity(std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info) {
  if (avatar::Entity* entity = avatar::Entity::find(info.entityId)) {
    if (collection)
      entity->addLoadedCollection(std::move(collection), info.requestId);
    else
      lr::failUnknown(info.requestId);
  } else if (lr::isInProgress(info.requestId)) {
    lr::cancel(info.requestId);
  }
}

// The parse-now steps: only the first parser whose extensions end the whole URI text
// is tried; the parse hook runs for models parsed elsewhere only.
template <typename Parse>
void parseAtOnce(std::string_view uri, bool present, const LoadInfo& info, bool runHook, Parse&& parse) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  std::shared_ptr<asset::ItemCollection> collection;
  // Absent input and a URI that no parser matches both leave the collection empty and still go on
  // to onParsed, so that the waiters are released and their requests fail.
  if (!present) {
    KYX_LOG(logger::Level::Critical, "Failed to load asset: %s", avatar::redactUri(uri).c_str());
  } else if (auto parser = state->parsers ? state->parsers->chooseParserByName(uri) : nullptr) {
    collection = parse(*parser);
    if (!collection) KYX_LOG(logger::Level::Critical, "Failed to parse asset: %s", avatar::redactUri(uri).c_str());
  }
  // The hook sees the collection before it is registered or handed to a waiter.
  if (runHook && collection && state->parseHook) state->parseHook(uri, *collection, info);
  onParsed(uri, std::move(collection), info);
}

}  // namespace

// The URI comes before the id in the arguments, so a format with the two swapped would misread
// them. Text past 2047 characters is cut.
std::string requestFailureText(const char* format, std::string_view uri, kyxAvatar2RequestId request) {
  const std::string redacted = avatar::redactUri(uri);
  char text[2048];
  std::snprintf(text, sizeof text, format, redacted.c_str(), request);
  return text;
}

void onLoadCompleted(std::string_view, std::string_view uri, Bytes bytes, bool remote, bool fromCache,
                     const LoadInfo& info, std::int64_t responseCode) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  // The key must be built from the same URI and settings as the entry in loadsInFlight, or the
  // waiters are not found.
  const LoadKey key(uri, info.loadSettings);
  const auto waiters = state->loadsInFlight.find(key);
  if (bytes && !bytes->empty()) {
    KYX_LOG(logger::Level::Info, "Asset loaded from %s: %s ", fromCache ? "cache" : (remote ? "cdn" : "disk"),
            avatar::redactUri(uri).c_str());
    if (waiters != state->loadsInFlight.end()) {
      for (const LoadWaiter& waiter : waiters->second) lr::setState(waiter.info.requestId, lr::ParseAsset, std::monostate{});
    }
    // The parse counts as an outstanding load of its own, apart from the count LoadTask::notify
    // gives back for the fetch. The task gets its own string because uri is only a view, and it
    // gets the cache only for bytes that came from the cache or the network.
    ++state->outstandingLoads;
    (void)state->tasks.getExecutor().submit(
        std::make_unique<ParseTask>(std::string(uri), std::move(bytes), state->parsers, onParsed, info,
                                    state->parseHook, fromCache || remote ? state->cache : nullptr));
    return;
  }
  KYX_LOG(logger::Level::Critical, "Failed to load asset: %s", avatar::redactUri(uri).c_str());
  if (waiters != state->loadsInFlight.end()) {
    // Failing a request sends an event whose handler may start loads: walk a copy.
    const std::vector<LoadWaiter> failed = waiters->second;
    for (const LoadWaiter& waiter : failed) {
      // A waiter without a request has nothing to fail here, but onParsed below still calls its
      // callback.
      if (waiter.info.requestId == kyxAvatar2RequestId_Invalid) continue;
      std::string message = requestFailureText("failed uri: %s, request id: %d", uri, waiter.info.requestId);
      if (remote) message = "Failed to load asset from CDN, " + message;
      // A remote load answered with 404 fails as HttpLoadFailed with code 404; a local one reports
      // 0.
      lr::fail(waiter.info.requestId, fetchFailure(remote, fromCache), message, remote ? responseCode : 0);
    }
  }
  // The requests failed above are no longer in progress, so onParsed does not fail them a second
  // time as ParseFailed.
  onParsed(uri, nullptr, info);
}

void onParsed(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info) {
  LoaderState* state = runningState();
  if (state == nullptr) return;
  // Registration comes before the callbacks and also happens for an empty collection. The pointer
  // is copied, not moved, since it is needed again below.
  state->assets.onAssetLoaded(uri, collection, info.loadSettings);
  if (collection) {
    const asset::ItemList& originals = collection->getItemsOfType<asset::OriginalItemCollection>();
    // Only the first original is registered, under a derived name: "a.glb" gives "a.glb_original".
    if (!originals.empty()) {
      const auto& original = static_cast<const asset::OriginalItemCollection&>(*originals.front());
      state->assets.onAssetLoaded(std::string(uri) + "_original", original.original(), info.loadSettings);
    }
  }
  const auto entry = state->loadsInFlight.find(LoadKey(uri, info.loadSettings));
  if (entry == state->loadsInFlight.end()) return;
  // Callbacks may start loads of the same key: take the waiters out first.
  const std::vector<LoadWaiter> waiters = std::move(entry->second);
  state->loadsInFlight.erase(entry);
  // Each waiter is served with its own load info, not the info passed in, because loads that share
  // a key can belong to different entities and requests.
  for (const LoadWaiter& waiter : waiters) {
    if (!collection && lr::isInProgress(waiter.info.requestId)) {
      lr::fail(waiter.info.requestId, lr::LoadRequestFailureReason::ParseFailed,
               requestFailureText("failed URI: %s, request id: %d", uri, waiter.info.requestId), 0);
    }
    if (waiter.callback) waiter.callback(uri, collection, waiter.info);
  }
}

// A size of zero counts as a missing asset, and the data pointer is then not handed to a parser.
// The lambda may capture by reference because it runs before parseAtOnce returns.
void parseNow(std::string_view uri, const std::uint8_t* data, std::size_t size, const LoadInfo& info) {
  parseAtOnce(uri, size != 0, info, false,
              [&](const parsers::AssetParserBase& parser) { return parser.parse(uri, data, size, info); });
}

void parseModelNow(std::string_view uri, const gltf::Model* model, const LoadInfo& info) {
  parseAtOnce(uri, model != nullptr, info, true,
              [&](const parsers::AssetParserBase& parser) { return parser.parseModel(uri, model, info); });
}

// The event follows the hand-over to the entity and is sent for failed loads too; it carries no
// success flag.
void onEntityUriLoaded(std::string_view uri, std::shared_ptr<asset::ItemCollection> collection, const LoadInfo& info) {
  handToEntity(std::move(collection), info);
  if (LoaderState* state = runningState()) {
    loading::sendEvent(state->uriLoadFinished,
                       entities::events::AvatarLoadInfo{std::string(uri),
                                                        info.loadSettings,
                                                        {info.fromSpecification, info.defaultModel, info.loadFlagC},
                                                        info.contentType,
                                                        info.cacheKey});
  }
}

// Unlike a load from a URI, this one sends no uriLoadFinished event.
void onEntityMemoryLoaded(std::string_view, std::shared_ptr<asset::ItemCollection> collection,
                          const LoadInfo& info) {
  handToEntity(std::move(collection), info);
}

}  // namespace loading
