/*
 * Builds the constant tables that link a network's class indices to visemes by way of phoneme
 * names. A class index selects a name in one of the two phoneme tables, and the grouping table
 * places that name under a viseme, whose position in visemeNames() is its number. The tables are
 * function-local statics, built on the first call and returned by reference.
 */
#include "lipsync/phoneme_tables.h"

#include "platform/no_destructor.h"

#include <set>
#include <unordered_map>

namespace LipSync {

const std::array<std::string, kVisemeCount>& visemeNames() {
  using Names = std::array<std::string, kVisemeCount>;
  // Position is the viseme number, from 0 for SIL to 14 for ou. Each name must also be a key of
  // visemePhonemes(), whose at() throws for a missing one.
  static const platform::NoDestructor<Names> names(
      Names{"SIL", "PP", "FF", "TH", "DD", "kk", "CH", "SS", "NN", "RR", "aa", "EE", "ih", "oh", "ou"});
  return *names;
}

const std::vector<std::string>& phonemes44() {
  // The order is the class order of the network, so moving an entry relabels its outputs: IH is
  // class 2 here but class 3 in the 47-class table.
  static const platform::NoDestructor<std::vector<std::string>> table(std::vector<std::string>{
      "GARBAGE", "IY", "IH", "EH", "AE", "IX", "AX", "AH", "UW", "UH", "AO", "AA", "EY", "AY", "OY",
      "AW",      "OW", "L",  "R",  "Y",  "W",  "ER", "AXR", "M", "N",  "NG", "CH", "JH", "DH", "B",
      "D",       "G",  "P",  "T",  "K",  "Z",  "ZH", "V",  "F",  "TH", "S",  "SH", "HH", "SIL"});
  return *table;
}

const std::vector<std::string>& phonemes47() {
  static const platform::NoDestructor<std::vector<std::string>> table(std::vector<std::string>{
      "SIL", "P",  "R",  "IH", "N",  "S",  "IX", "Z",  "AE", "F",  "K",  "SH", "AX", "L",  "T",  "DH",
      "OW",  "IY", "D",  "AY", "AA", "W",  "UH", "UW", "+BREATH+", "AW", "AXR", "EH", "AO", "M", "V", "XL",
      "NG",  "AH", "HH", "EY", "B",  "G",  "CH", "JH", "ER", "TH", "XN", "OY", "Y",  "XM", "ZH"});
  return *table;
}

namespace {

const std::unordered_map<std::string, std::set<std::string>>& visemePhonemes() {
  using Table = std::unordered_map<std::string, std::set<std::string>>;
  // No phoneme stands under two visemes, so the order of the searches below cannot change a
  // result.
  static const platform::NoDestructor<Table> table(Table{
      {"SIL", {"SIL", "GARBAGE", "+BREATH+"}}, {"PP", {"P", "B", "M", "XM"}},
      {"FF", {"F", "V"}},                       {"TH", {"TH", "DH"}},
      {"DD", {"T", "D"}},                       {"kk", {"K", "G", "NG", "HH"}},
      {"CH", {"SH", "ZH", "CH", "JH"}},         {"SS", {"S", "Z"}},
      {"NN", {"N", "L", "XN", "XL"}},           {"RR", {"R", "ER", "AXR"}},
      {"aa", {"AA", "AH", "AX", "AY", "AW"}},   {"EE", {"EH", "AE", "EY"}},
      {"ih", {"IH", "IY", "IX", "Y"}},          {"oh", {"AO", "OY", "OW"}},
      {"ou", {"UW", "UH", "W"}}});
  return *table;
}

}  // namespace

int visemeOfPhoneme(std::string_view phoneme) {
  const auto& names = visemeNames();
  for (int v = 0; v < kVisemeCount; ++v) {
    if (visemePhonemes().at(names[v]).contains(std::string(phoneme))) return v;
  }
  return -1;
}

std::vector<int> phonemeToViseme(const std::vector<std::string>& table) {
  std::vector<int> map(table.size(), -1);
  const auto& names = visemeNames();
  for (int v = 0; v < kVisemeCount; ++v) {
    for (const std::string& phoneme : visemePhonemes().at(names[v])) {
      // The scan goes on after a match, so a name listed twice is mapped at both places. In
      // phonemes44(), IY at class 1 gets 12, the number of ih.
      for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i] == phoneme) map[i] = v;
      }
    }
  }
  return map;
}

}  // namespace LipSync
