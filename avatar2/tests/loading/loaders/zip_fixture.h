#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds small zip archives for the loader tests.
namespace zip_fixture {

enum class Method { Stored, Deflated, Zstd };

struct Entry {
  std::string name;
  std::string content;
  Method method = Method::Deflated;
  // For Zstd: the uncompressed size the archive records, when it should differ from
  // the content's.
  std::int64_t recordedSize = -1;
};

std::vector<std::uint8_t> archive(const std::vector<Entry>& entries);

// Bytes that do not compress.
std::string noise(std::size_t size);

}  // namespace zip_fixture
