// cache_folder_seed_writer <folder>: writes folder listings for the cache-folder target:
// the files of the target's URIs beside odd names, empty files, a folder, links, a
// named pipe and sparse files of gigabytes, under water marks that keep or trim them.
#include <cstdio>
#include <string>
#include <vector>

#include "cache_folder.h"
#include "loading/loaders/cache_names.h"

namespace {

// True only when all bytes were written and the close succeeded. fclose stands first in the
// condition so that the file is closed after a short write too, and because buffered bytes may
// fail only when flushed there.
bool save(const std::string& path, const std::vector<std::uint8_t>& input) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(input.data(), 1, input.size(), file) == input.size();
  return std::fclose(file) == 0 && written;
}

// Starts an input with its two water marks, in units of 256 bytes: (1, 2) means 256 and 512 bytes.
std::vector<std::uint8_t> listing(std::uint8_t low, std::uint8_t high) { return {low, high}; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  using fuzz::appendCacheEntry;
  using namespace std::string_literals;
  // The target loads these URIs on each input, so the files carry the names derived from them.
  const std::string model = loading::loaders::cacheBaseName(fuzz::kCachedUris[0]) + ".glb";
  const std::string clip = loading::loaders::cacheBaseName(fuzz::kCachedUris[1]) + ".anim";
  std::vector<std::vector<std::uint8_t>> inputs;

  // Both marks are 65280 bytes, far above the 19 bytes of content below, so size gives no cause to
  // trim.
  auto kept = listing(255, 255);
  // For a small file the kind is also its length, here 12. The s suffix keeps the NUL bytes, at
  // which a plain literal would end.
  appendCacheEntry(kept, 12, model, "glTF\x02\0\0\0\x0c\0\0\0"s);
  appendCacheEntry(kept, 4, clip, "anim");
  appendCacheEntry(kept, 3, "A_123.glb", "abc");
  inputs.push_back(kept);

  auto odd = listing(1, 2);
  appendCacheEntry(odd, 5, "noextension", "12345");
  appendCacheEntry(odd, 0, "empty.glb");
  appendCacheEntry(odd, 2, "...", "..");
  appendCacheEntry(odd, 2, " spaced name .anim", "  ");
  appendCacheEntry(odd, 1, "\xff\xfe not utf-8", "x");
  // 255 is the longest name the one-byte length can state.
  appendCacheEntry(odd, 1, std::string(255, 'n'), "y");
  appendCacheEntry(odd, fuzz::kCacheFolderKind, "folder.glb");
  appendCacheEntry(odd, fuzz::kCacheDanglingLinkKind, "link.glb");
  appendCacheEntry(odd, fuzz::kCachePipeKind, "pipe.anim");
  appendCacheEntry(odd, fuzz::kCacheLinkToFolderKind, "self.zip");
  appendCacheEntry(odd, 12, model, "glTF\x02\0\0\0\x0c\0\0\0"s);
  inputs.push_back(odd);

  // Marks of 1024 and 2048 bytes, which the sparse files of 1 and 3 GiB exceed by themselves. The
  // first three entries share one modification time; the two same_time files share the next, a
  // second later.
  auto huge = listing(4, 8);
  appendCacheEntry(huge, fuzz::kCacheHugeKind, "old.glb");
  appendCacheEntry(huge, fuzz::kCacheHugeKind + 2, "older");
  appendCacheEntry(huge, 6, clip, "clip!!");
  appendCacheEntry(huge, 6, "same_time_1.glb", "aaaaaa");
  appendCacheEntry(huge, 6, "same_time_2.glb", "bbbbbb");
  inputs.push_back(huge);

  // A failed write does not stop the others, but makes the exit code 1.
  int failed = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i)
    failed |= !save(std::string(argv[1]) + "/folder_" + std::to_string(i) + ".bin", inputs[i]);
  return failed;
}
