/*
 * Turns the asset list into indented JSON, with entries in list order.
 */
#include "avatar_manifest.h"

#include <nlohmann/json.hpp>

std::string avatarManifestJson(const std::vector<ManifestAsset>& assets) {
  nlohmann::ordered_json manifest;
  auto& config = manifest["avatar_system_config"];
  // Without this an empty asset list would leave null here instead of an empty object.
  config = nlohmann::ordered_json::object();
  for (const ManifestAsset& asset : assets) {
    const std::string uri = "zip://" + asset.path;
    auto& entry = config[asset.name];
    entry = {{"latest_uri", uri}, {"zip_uri", uri}};
    for (const auto& [key, value] : asset.keys) entry[key] = value;
  }
  return manifest.dump(2) + "\n";
}
