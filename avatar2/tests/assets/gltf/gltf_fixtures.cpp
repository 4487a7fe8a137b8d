/*
 * Builds small glTF documents and texture containers for the tests, loads or compresses them, and
 * captures log output. The builders append to a GlbWriter and give back accessor indices, which
 * callers use to edit the JSON further; load then turns the writer's bytes into a model.
 * LogCapture takes over the logger's sink for its lifetime.
 */
#include "gltf_fixtures.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

#include "assets/gltf/gltf_loader.h"
#include "assets/gltf/gltf_vendor_metadata.h"
#include "logger/logger.h"

namespace gltf_test {

std::shared_ptr<gltf::Model> load(const testkit::GlbWriter& writer, bool* ok) {
  auto model = std::make_shared<gltf::Model>();
  const std::vector<std::uint8_t> bytes = writer.bytes();
  // The model is returned even when loading fails, so that callers can read its error text.
  const bool loaded = gltf::loadGlb(bytes.data(), bytes.size(), *model, false);
  if (ok) *ok = loaded;
  return model;
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes) {
  // The bound is the largest size the compressed data can take, so the output fits; the resize
  // then cuts it to the real length.
  std::vector<std::uint8_t> out(ZSTD_compressBound(bytes.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), 3));
  return out;
}

LogCapture::LogCapture() {
  logger::start();
  logger::setThreshold(logger::Level::Warn);
  // The sink keeps this pointer, which is why the class cannot be copied and why the destructor
  // removes the sink first.
  logger::setSink([this](logger::Level, const char* text, const char*, std::int32_t) { text_ += text; });
}

LogCapture::~LogCapture() {
  logger::setSink(nullptr);
  logger::stop();
}

int addSparseVec3(testkit::GlbWriter& writer, int componentType, const void* values, std::size_t valueBytes,
                  const std::vector<std::uint32_t>& vertices, std::size_t count, int indexType) {
  const std::size_t indexSize = indexType == 5121 ? 1 : indexType == 5125 ? 4 : 2;
  std::vector<std::uint8_t> indexBytes(vertices.size() * indexSize);
  // Copies the low bytes of each index, which relies on a little-endian host: 300 as a 16-bit
  // index is stored as 2C 01.
  for (std::size_t i = 0; i < vertices.size(); ++i) std::memcpy(indexBytes.data() + i * indexSize, &vertices[i], indexSize);
  const int accessor = writer.addAccessor(values, valueBytes, componentType, "VEC3", vertices.size());
  // This accessor serves to get the bytes into a buffer view; the sparse entry below names that
  // view and the real index type.
  const int indices = writer.addAccessor(indexBytes.data(), indexBytes.size(), 5121, "SCALAR", vertices.size());
  auto& accessors = writer.document()["accessors"];
  const int valuesView = accessors[static_cast<size_t>(accessor)]["bufferView"];
  const int indicesView = accessors[static_cast<size_t>(indices)]["bufferView"];
  // Replaces the whole accessor, so the view numbers had to be read before. With no bufferView of
  // its own, elements not listed in the sparse part are zero.
  accessors[static_cast<size_t>(accessor)] = {
      {"componentType", componentType},
      {"type", "VEC3"},
      {"count", count},
      {"sparse",
       {{"count", vertices.size()},
        {"indices", {{"bufferView", indicesView}, {"componentType", indexType}}},
        {"values", {{"bufferView", valuesView}}}}}};
  return accessor;
}

Quad addQuad(testkit::GlbWriter& writer) {
  const std::vector<float> positions = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.0f};
  const std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3};
  Quad quad;
  quad.positions = writer.addAccessor(positions, 5126, "VEC3", 3);
  quad.indices = writer.addAccessor(indices, 5123, "SCALAR", 1);
  // Taken after both accessors were added, since adding may move the array's elements.
  auto& accessors = writer.document()["accessors"];
  accessors[static_cast<size_t>(quad.positions)]["min"] = {-0.5, -0.5, 0.0};
  accessors[static_cast<size_t>(quad.positions)]["max"] = {0.5, 0.5, 0.0};
  accessors[static_cast<size_t>(quad.indices)]["min"] = {0};
  accessors[static_cast<size_t>(quad.indices)]["max"] = {3};
  return quad;
}

std::vector<std::uint8_t> ktx2Container(std::uint32_t vkFormat, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t levels, std::uint32_t faces) {
  // An 80-byte header and a 24-byte index entry per level come first; fields not set below stay
  // zero.
  std::vector<std::uint8_t> out(80 + 24 * levels, 0);
  const std::uint8_t identifier[12] = {0xAB, 'K', 'T', 'X', ' ', '2', '0', 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
  std::memcpy(out.data(), identifier, 12);
  auto put32 = [&](std::size_t at, std::uint32_t value) { std::memcpy(out.data() + at, &value, 4); };
  put32(12, vkFormat);
  put32(16, 1);
  put32(20, width);
  put32(24, height);
  put32(36, faces);
  put32(40, levels);
  std::vector<std::uint64_t> sizes(levels);
  for (std::uint32_t r = 0; r < levels; ++r) {
    const std::uint64_t w = std::max(width >> r, 1u), h = std::max(height >> r, 1u);
    // Sizes round up to whole blocks: a 5 x 5 level needs 2 x 2 blocks, 64 bytes per face, and a 1
    // x 1 level still needs 16.
    sizes[r] = ((w + 3) / 4) * ((h + 3) / 4) * 16 * faces;
  }
  // Counts down to 0 without wrapping the unsigned index. Entries sit at their level's place in
  // the index although the data is stored in reverse, so each offset is the size of the buffer so
  // far.
  for (std::uint32_t r = levels; r-- > 0;) {
    const std::uint64_t offset = out.size();
    std::memcpy(out.data() + 80 + 24 * r, &offset, 8);
    std::memcpy(out.data() + 80 + 24 * r + 8, &sizes[r], 8);
    out.insert(out.end(), sizes[r], static_cast<std::uint8_t>(r + 1));
  }
  return out;
}

// Missing objects on the way are created, so the result can be assigned to at once.
nlohmann::json& vendor(nlohmann::json& object) { return object["extras"][gltf::kVendorMetadataKey]; }

}  // namespace gltf_test
