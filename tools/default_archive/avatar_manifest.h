#pragma once

#include <string>
#include <utility>
#include <vector>

// "Manifest_Avatar2.json": every asset of the default archive by name, each with its
// newest location ("latest_uri") and its location in the archive ("zip_uri"). Both
// name the archive here: the archive is the newest copy it knows.
// assets: (asset name, entry path inside the archive).
std::string avatarManifestJson(const std::vector<std::pair<std::string, std::string>>& assets);
