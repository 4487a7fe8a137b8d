#pragma once
// A lip-sync network fuzz input: one byte that picks the file the model is made
// from (even: the configuration, odd: the combined network), then the files of a
// model folder in the order of kLipSyncPartFiles, each ended by kLipSyncPartEnd. A
// file whose part is missing is absent from the folder.
#include <array>
#include <string_view>

inline constexpr std::string_view kLipSyncPartEnd = "\n--kyx-part--\n";
inline constexpr std::array<const char*, 5> kLipSyncPartFiles = {"config.json", "init.pb", "predict.pb", "mean_std.json",
                                                                 "plan.pb"};
