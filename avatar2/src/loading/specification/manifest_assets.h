#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace asset::specification {

// Key to text value, for one asset.
using AssetEntries = std::unordered_map<std::string, std::string>;

// The assets the manifests name, with their key/value texts. A later manifest adds names
// and overwrites the keys it gives an asset; keys it leaves out keep their values.
class ManifestAssets {
 public:
  // Applies a manifest document (JSON text); failures are logged as warnings, and what was
  // read before one stays.
  void apply(std::string_view json, std::string_view uri);

  // The empty map, or an empty text, for unknown names and keys.
  const AssetEntries& entries(std::string_view name) const;
  std::string value(std::string_view name, std::string_view key) const;
  // Every name, in the order it was first seen.
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
  std::unordered_map<std::string, AssetEntries> assets_;
  AssetEntries empty_;
};

}  // namespace asset::specification
