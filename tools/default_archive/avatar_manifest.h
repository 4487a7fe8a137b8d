#pragma once

#include <string>
#include <utility>
#include <vector>

// One asset of the manifest: its name, its entry path inside the archive and any
// further keys of its entry (a controller model's node names, for one).
struct ManifestAsset {
  std::string name;
  std::string path;
  std::vector<std::pair<std::string, std::string>> keys;
};

// "Manifest_Avatar2.json": every asset of the default archive by name, each with its
// newest location ("latest_uri") and its location in the archive ("zip_uri"). Both
// name the archive here: the archive is the newest copy it knows.
std::string avatarManifestJson(const std::vector<ManifestAsset>& assets);
