// Zip archives in memory: the entry table, then every entry (stored, deflated or
// Zstandard-compressed) loaded through the archive's loader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "loading/loaders/asset_loader_zip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = loading::loaders::openZipFromMemory("fuzz.zip", "", data, size, false);
  if (!archive) return 0;
  for (const std::string& name : archive->entryNames()) archive->load("zip://" + name, {});
  return 0;
}
