#include "avatar_manifest.h"

#include <nlohmann/json.hpp>

std::string avatarManifestJson(const std::vector<std::pair<std::string, std::string>>& assets) {
  nlohmann::ordered_json manifest;
  auto& config = manifest["avatar_system_config"];
  config = nlohmann::ordered_json::object();
  for (const auto& [name, entry] : assets) {
    const std::string uri = "zip://" + entry;
    config[name] = {{"latest_uri", uri}, {"zip_uri", uri}};
  }
  return manifest.dump(2) + "\n";
}
