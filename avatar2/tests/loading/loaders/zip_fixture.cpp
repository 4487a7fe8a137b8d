#include "zip_fixture.h"

#include <zip.h>
#include <zlib.h>
#include <zstd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "testkit/temp_dir.h"

namespace zip_fixture {

namespace {

constexpr std::uint16_t kZstdMethod = 93;

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void writeEntry(zipFile zip, const Entry& entry) {
  zip_fileinfo info{};
  const auto* data = reinterpret_cast<const Bytef*>(entry.content.data());
  if (entry.method != Method::Zstd) {
    int method = entry.method == Method::Stored ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method, 6) != ZIP_OK ||
        zipWriteInFileInZip(zip, data, static_cast<unsigned>(entry.content.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
      throw std::runtime_error("zip entry");
    return;
  }
  // Written raw as a stored entry; the method is changed to 93 afterwards.
  std::vector<char> frame(ZSTD_compressBound(entry.content.size()));
  std::size_t frameSize = ZSTD_compress(frame.data(), frame.size(), entry.content.data(), entry.content.size(), 3);
  if (ZSTD_isError(frameSize)) throw std::runtime_error("zstd");
  auto crc = static_cast<uLong>(crc32(0, data, static_cast<uInt>(entry.content.size())));
  auto recorded = static_cast<ZPOS64_T>(entry.recordedSize >= 0 ? entry.recordedSize
                                                                  : static_cast<std::int64_t>(entry.content.size()));
  if (zipOpenNewFileInZip2(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) != ZIP_OK ||
      zipWriteInFileInZip(zip, frame.data(), static_cast<unsigned>(frameSize)) != ZIP_OK ||
      zipCloseFileInZipRaw64(zip, recorded, crc) != ZIP_OK)
    throw std::runtime_error("zip raw entry");
}

// Sets the compression method of the named entries to 93 in their local and central
// records.
void markZstd(std::vector<std::uint8_t>& bytes, const std::vector<Entry>& entries) {
  for (std::size_t at = 0; at + 46 <= bytes.size(); ++at) {
    std::uint32_t signature = get32(bytes, at);
    if (signature != 0x04034b50 && signature != 0x02014b50) continue;
    bool central = signature == 0x02014b50;
    std::size_t nameLengthAt = at + (central ? 28 : 26);
    std::size_t nameAt = at + (central ? 46 : 30);
    std::string name(bytes.begin() + nameAt, bytes.begin() + nameAt + (bytes[nameLengthAt] | bytes[nameLengthAt + 1] << 8));
    for (const Entry& entry : entries)
      if (entry.method == Method::Zstd && entry.name == name) put16(bytes, at + (central ? 10 : 8), kZstdMethod);
  }
}

}  // namespace

std::vector<std::uint8_t> archive(const std::vector<Entry>& entries) {
  testkit::TempDir dir;
  const std::string path = (dir.path() / "fixture.zip").string();
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) throw std::runtime_error("zip open");
  for (const Entry& entry : entries) writeEntry(zip, entry);
  if (zipClose(zip, nullptr) != ZIP_OK) throw std::runtime_error("zip close");
  std::ifstream file(path, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  markZstd(bytes, entries);
  return bytes;
}

std::string noise(std::size_t size) {
  std::mt19937 random(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

}  // namespace zip_fixture
