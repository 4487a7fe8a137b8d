#pragma once
// A lip-sync network fuzz input: one byte that picks the file the model is made
// from (even: the configuration, odd: the combined network), then the files of a
// model folder in the order of kLipSyncPartFiles, each ended by kLipSyncPartEnd. A
// file whose part is missing is absent from the folder.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::string_view kLipSyncPartEnd = "\n--kyx-part--\n";
inline constexpr std::array<const char*, 5> kLipSyncPartFiles = {"config.json", "init.pb", "predict.pb", "mean_std.json",
                                                                 "plan.pb"};

// The folder's files of the input after its first byte, in the order of
// kLipSyncPartFiles: each file up to its end marker, the one after the last marker
// to the input's end, and none (absent) past that.
inline std::array<std::optional<std::string_view>, kLipSyncPartFiles.size()> lipSyncParts(std::string_view files) {
  std::array<std::optional<std::string_view>, kLipSyncPartFiles.size()> parts;
  for (std::optional<std::string_view>& part : parts) {
    const std::size_t end = files.find(kLipSyncPartEnd);
    part = files.substr(0, end);
    if (end == std::string_view::npos) break;
    files.remove_prefix(end + kLipSyncPartEnd.size());
  }
  return parts;
}

// The file of the folder the model is made from, as the input's first byte picks it.
inline const char* lipSyncModelFile(unsigned char pick) { return pick % 2 == 0 ? "config.json" : "plan.pb"; }
