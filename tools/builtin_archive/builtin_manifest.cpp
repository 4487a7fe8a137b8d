/*
 * Builds the manifest as indented JSON, keys in insertion order, ending in a newline.
 */
#include "builtin_manifest.h"

#include <nlohmann/json.hpp>

std::string builtinManifestJson() {
  nlohmann::ordered_json manifest;
  manifest["avatar_system_config"]["default_model"]["zip_uri"] = "builtin://models/Cube.glb";
  return manifest.dump(2) + "\n";
}
