/*
 * Helpers that turn text into bytes, write zip archives for the tests, and read or replace whole
 * files.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "zip_writer.h"

namespace avatar1_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Writes a zip of the given entries, in name order.
inline void writeArchive(const std::filesystem::path& path, const std::map<std::string, Bytes>& entries) {
  ZipWriter zip(path.string());
  // A map iterates in key order and holds each name once, so the archive has no duplicate entries.
  for (const auto& [name, bytes] : entries) zip.addDeflated(name, bytes);
  zip.finish();
}

inline Bytes readFile(const std::filesystem::path& path) {
  // A file that cannot be opened gives empty bytes and no error.
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  // Opening for output truncates, so an existing file is replaced whole.
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace avatar1_test
