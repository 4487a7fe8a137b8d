/*
 * Looks up the class of a mnemonic in a fixed table, first as written and then with characters
 * taken off its end until an entry fits.
 */
#include "phoneme_map.h"

#include <unordered_map>

namespace lipsync_speech {

std::string phonemeClass(const std::string& mnemonic) {
  static const std::unordered_map<std::string, std::string> table = {
      {"_", "SIL"},    {"laugh", "+BREATH+"},
      {"@", "AX"},     {"@2", "AX"},   {"@5", "AX"},   {"a#", "AX"},   {"3", "ER"},    {"3:", "ER"},
      {"a", "AE"},     {"aa", "AA"},   {"A:", "AA"},   {"0", "AA"},    {"A@", "AA"},   {"aI", "AY"},
      {"aI@", "AY"},   {"aI3", "AY"},  {"aU", "AW"},   {"aU@", "AW"},  {"e", "EH"},    {"E", "EH"},
      {"e@", "EH"},    {"eI", "EY"},   {"i", "IY"},    {"i:", "IY"},   {"i@", "IY"},   {"i@3", "IY"},
      {"I", "IH"},     {"I#", "IX"},   {"I2", "IX"},   {"O", "AO"},    {"O:", "AO"},   {"o@", "AO"},
      {"O@", "AO"},    {"OI", "OY"},   {"oU", "OW"},   {"u:", "UW"},   {"U", "UH"},    {"U@", "UH"},
      {"V", "AH"},     {"@L", "XL"},   {"b", "B"},     {"d", "D"},     {"D", "DH"},    {"dZ", "JH"},
      {"f", "F"},      {"g", "G"},     {"h", "HH"},    {"j", "Y"},     {"k", "K"},     {"l", "L"},
      {"l/", "L"},     {"m", "M"},     {"n", "N"},     {"n-", "XN"},   {"N", "NG"},    {"p", "P"},
      {"r", "R"},      {"r-", "R"},    {"s", "S"},     {"S", "SH"},    {"t", "T"},     {"t#", "T"},
      {"T", "TH"},     {"tS", "CH"},   {"v", "V"},     {"w", "W"},     {"z", "Z"},     {"Z", "ZH"},
      {"m-", "XM"},    {"?", "T"},
  };
  // The full spelling goes first because some suffixes change the class: "n-" is XN, whereas "n"
  // is N.
  if (auto it = table.find(mnemonic); it != table.end()) return it->second;
  // Stress and length marks follow the base mnemonic.
  for (std::size_t n = mnemonic.size(); n > 1; --n) {
    // Shortens by one character at a time, so the longest listed prefix wins: "tS:" becomes "tS"
    // and gives CH, not the T of "t". "A:::" stops at "A:" and gives AA. The empty prefix is not
    // tried, and an empty mnemonic skips the loop.
    if (auto it = table.find(mnemonic.substr(0, n - 1)); it != table.end()) return it->second;
  }
  return "";
}

}  // namespace lipsync_speech
