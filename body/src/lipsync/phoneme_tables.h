#pragma once
// The visemes and the phoneme classes of the viseme networks.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace LipSync {

inline constexpr int kVisemeCount = 15;

// SIL, PP, FF, TH, DD, kk, CH, SS, NN, RR, aa, EE, ih, oh, ou.
const std::array<std::string, kVisemeCount>& visemeNames();
// Network class names by class index: the 44-class and the 47-class tables.
const std::vector<std::string>& phonemes44();
const std::vector<std::string>& phonemes47();
// The viseme of a phoneme class name, -1 for a name no viseme holds.
int visemeOfPhoneme(std::string_view phoneme);
// Viseme of every class of a table.
std::vector<int> phonemeToViseme(const std::vector<std::string>& table);

}  // namespace LipSync
