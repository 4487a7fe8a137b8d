/*
 * Builds a binary glTF file in memory. The add methods put raw bytes in one shared binary buffer
 * and describe them in the JSON document, returning array indices that later JSON can refer to.
 * bytes() then wraps copies of both in the GLB header and chunks, so it can be called repeatedly
 * and more content can follow. write() saves that result to disk.
 */
#include "testkit/glb_writer.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace testkit {
namespace {

void appendWord(std::vector<uint8_t>& out, uint32_t value) {
  // Low byte first, as GLB requires: 0x46546C67 becomes 67 6C 54 46, which reads "glTF".
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

GlbWriter::GlbWriter() : document_({{"asset", {{"version", "2.0"}}}}) {}

int GlbWriter::append(const char* list, nlohmann::json value) {
  nlohmann::json& array = document_[list];
  // A list missing from the document starts out null, so its first value gets index 0.
  if (array.is_null()) array = nlohmann::json::array();
  array.push_back(std::move(value));
  return static_cast<int>(array.size() - 1);
}

int GlbWriter::addBufferView(const void* data, size_t byteLength) {
  while (binary_.size() % 4 != 0) binary_.push_back(0);
  // The padding above keeps views aligned to 4 bytes: after a 5-byte view the next offset is 8,
  // not 5.
  const size_t offset = binary_.size();
  binary_.resize(offset + byteLength);
  if (byteLength > 0) std::memcpy(binary_.data() + offset, data, byteLength);
  return append("bufferViews", {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", byteLength}});
}

int GlbWriter::addAccessor(const void* data, size_t byteLength, int componentType, const std::string& type,
                           size_t count) {
  // count is in elements, not bytes: three float VEC3 values take 36 bytes and have count 3.
  const int view = addBufferView(data, byteLength);
  return append("accessors", {{"bufferView", view}, {"componentType", componentType}, {"type", type}, {"count", count}});
}

int GlbWriter::addImage(const std::vector<uint8_t>& bytes, const std::string& mimeType, const std::string& name) {
  const int view = addBufferView(bytes.data(), bytes.size());
  const int image = append("images", {{"bufferView", view}, {"mimeType", mimeType}, {"name", name}});
  // The caller gets the texture's index, not the image's.
  return append("textures", {{"source", image}});
}

int GlbWriter::addScene(std::vector<int> rootNodes) {
  const int scene = append("scenes", {{"nodes", std::move(rootNodes)}});
  // The first scene added becomes the default one.
  if (!document_.contains("scene")) document_["scene"] = scene;
  return scene;
}

std::vector<uint8_t> GlbWriter::bytes() const {
  nlohmann::json document = document_;
  std::vector<uint8_t> binary = binary_;
  while (binary.size() % 4 != 0) binary.push_back(0);
  // byteLength leaves out the final padding, which belongs to the chunk and not to the buffer.
  if (!binary.empty()) document["buffers"] = {{{"byteLength", binary_.size()}}};
  std::string json = document.dump();
  while (json.size() % 4 != 0) json.push_back(' ');

  std::vector<uint8_t> out;
  // With 64 bytes of padded JSON and 8 of padded binary data this is 12 + 8 + 64 + 8 + 8 = 100.
  const size_t total = 12 + 8 + json.size() + (binary.empty() ? 0 : 8 + binary.size());
  out.reserve(total);
  appendWord(out, 0x46546C67);  // "glTF"
  appendWord(out, 2);
  appendWord(out, static_cast<uint32_t>(total));
  appendWord(out, static_cast<uint32_t>(json.size()));
  appendWord(out, 0x4E4F534A);  // "JSON"
  out.insert(out.end(), json.begin(), json.end());
  if (!binary.empty()) {
    appendWord(out, static_cast<uint32_t>(binary.size()));
    appendWord(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), binary.begin(), binary.end());
  }
  return out;
}

void GlbWriter::write(const std::filesystem::path& path) const {
  const std::vector<uint8_t> data = bytes();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // A stream that did not open is still failed here, so an unusable path throws too.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace testkit
