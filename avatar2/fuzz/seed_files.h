#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace fuzz {

// A seed input: its file name and its text.
struct SeedFile {
  const char* name;
  std::string_view text;
};

// Writes each seed into the folder; 0 when all were written, 1 otherwise.
template <std::size_t N>
int writeSeedFiles(const char* folder, const SeedFile (&seeds)[N]) {
  for (const SeedFile& seed : seeds) {
    const std::string path = std::string(folder) + "/" + seed.name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 1;
    const bool written = std::fwrite(seed.text.data(), 1, seed.text.size(), file) == seed.text.size();
    if (std::fclose(file) != 0 || !written) return 1;
  }
  return 0;
}

}  // namespace fuzz
