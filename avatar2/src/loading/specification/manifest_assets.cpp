/*
 * Parses manifest documents and merges them into one table of assets, each a map of text keys to
 * text values. apply reads the members of avatar_system_config in turn and stops at the first
 * malformed item; entries and value read the merged result and answer with something empty for
 * what they don't find.
 */
#include "loading/specification/manifest_assets.h"

#include <jansson.h>

#include "core/jansson_allocator.h"
#include "loading/specification/json_document.h"
#include "logger/logger.h"
#include "loading/loaders/uri_redaction.h"

namespace asset::specification {

namespace {

void warnDocument(const char* check) { KYX_LOG(logger::Level::Warn, "Unable to parse manifest json: '%s'", check); }

// Every member of an asset item must be a string; false at the first that is not, after
// storing those before it.
bool readItem(AssetEntries& entries, json_t* item) {
  if (!json_is_object(item)) return false;
  const char* key = nullptr;
  json_t* value = nullptr;
  json_object_foreach(item, key, value) {
    if (!json_is_string(value)) return false;
    entries[key] = std::string(json_string_value(value), json_string_length(value));
  }
  return true;
}

}  // namespace

void ManifestAssets::apply(std::string_view json, std::string_view uri) {
  // Declared before root so that it outlives it: the document must be released within the scope it
  // was made in.
  jansson_allocator::Scope scope;
  json_error_t error{};
  JsonDocument root(json_loadb(json.data(), json.size(), 0, &error));
  if (!root) {
    KYX_LOG(logger::Level::Warn, "Unable to parse specification: msg:%s source:%s location:%d,%d", error.text,
            avatar::redactUri(uri).c_str(), error.line, error.column);
    return;
  }
  if (!json_is_object(root.get())) return warnDocument("json_is_object(root)");
  json_t* config = json_object_get(root.get(), "avatar_system_config");
  if (config == nullptr || !json_is_object(config)) return warnDocument("config && json_is_object(config)");

  // jansson keeps an object's members in document order.
  const char* name = nullptr;
  json_t* item = nullptr;
  json_object_foreach(config, name, item) {
    // A known asset keeps its map: keys a and b from one manifest, then only a from the next,
    // leave the new a and the old b. The name is listed even when its item turns out malformed.
    auto [asset, added] = assets_.try_emplace(name);
    if (added) names_.emplace_back(name);
    if (!readItem(asset->second, item))
      return warnDocument(added ? "parseItem(assetItems, items)" : "parseItem(assetItems, it->second)");
  }
}

const AssetEntries& ManifestAssets::entries(std::string_view name) const {
  auto found = assets_.find(std::string(name));
  // Callers get a reference, hence the member empty_ instead of a temporary.
  return found == assets_.end() ? empty_ : found->second;
}

std::string ManifestAssets::value(std::string_view name, std::string_view key) const {
  const AssetEntries& asset = entries(name);
  auto found = asset.find(std::string(key));
  return found == asset.end() ? std::string{} : found->second;
}

}  // namespace asset::specification
