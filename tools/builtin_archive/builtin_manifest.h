#pragma once

#include <string>

// The built-in manifest, naming the cube inside the built-in archive as the default model.
std::string builtinManifestJson();
