/*
 * Reads and rewrites the JSON chunk of a GLB file held in memory, so that tests can list the
 * accessors behind a primitive and change the element count of one. Both entry points parse the
 * chunk through document, which relies on jsonLength to check the file's start and throw on
 * anything else. The binary data after the JSON is copied and not looked at.
 */
#include "glb_accessor_edit.h"

#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace gltf_test {
namespace {

constexpr std::uint32_t kJsonChunk = 0x4E4F534Au;

// Copies the bytes because the position may be unaligned. The caller makes sure that four bytes
// are there.
std::uint32_t word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
  bytes.insert(bytes.end(), raw, raw + 4);
}

// The JSON chunk's length; throws when the file does not start with one.
std::uint32_t jsonLength(const std::vector<std::uint8_t>& glb) {
  // The size test has to come first: it keeps word inside the file and glb.size() - 20 from
  // wrapping below zero.
  if (glb.size() < 20 || word(glb, 16) != kJsonChunk || word(glb, 12) > glb.size() - 20) {
    throw std::runtime_error("not a GLB file with a JSON chunk");
  }
  return word(glb, 12);
}

nlohmann::json document(const std::vector<std::uint8_t>& glb) {
  const std::uint32_t length = jsonLength(glb);
  return nlohmann::json::parse(glb.begin() + 20, glb.begin() + 20 + length);
}

void addAttributes(const nlohmann::json& accessors, const nlohmann::json& attributes, const std::string& prefix,
                   std::vector<PrimitiveAccessor>& out) {
  for (const auto& [name, index] : attributes.items()) {
    const int accessor = index.get<int>();
    // A negative index turns into a huge unsigned one, so at throws for it as for an index past
    // the end.
    out.push_back({prefix + name, accessor, accessors.at(static_cast<std::size_t>(accessor)).at("count").get<int>()});
  }
}

}  // namespace

std::vector<PrimitiveAccessor> primitiveAccessors(const std::vector<std::uint8_t>& glb) {
  const nlohmann::json doc = document(glb);
  std::vector<PrimitiveAccessor> out;
  for (const auto& mesh : doc.at("meshes")) {
    const auto& primitives = mesh.at("primitives");
    for (std::size_t p = 0; p < primitives.size(); ++p) {
      const std::string prefix = mesh.value("name", "") + "," + std::to_string(p) + " ";
      addAttributes(doc.at("accessors"), primitives[p].at("attributes"), prefix, out);
      // Primitives without morph targets get an empty array, and the loop below adds nothing.
      const auto targets = primitives[p].value("targets", nlohmann::json::array());
      for (std::size_t t = 0; t < targets.size(); ++t) {
        addAttributes(doc.at("accessors"), targets[t], prefix + "target " + std::to_string(t) + " ", out);
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> withAccessorCount(const std::vector<std::uint8_t>& glb, int accessor, int count) {
  nlohmann::json doc = document(glb);
  doc.at("accessors").at(static_cast<std::size_t>(accessor))["count"] = count;
  std::string text = doc.dump();
  // Chunks must end on a multiple of four bytes, and JSON is padded with spaces: 21 bytes get
  // three, 24 get none.
  text.append((4 - text.size() % 4) % 4, ' ');
  // Uses the old JSON length, because it marks where the untouched remainder starts in the old
  // file.
  const std::size_t rest = 20 + jsonLength(glb);
  std::vector<std::uint8_t> out(glb.begin(), glb.begin() + 8);
  // The total covers the 12-byte file header, the 8-byte chunk header, the new text and the
  // remainder; the eight bytes copied before it stay as they were.
  putWord(out, static_cast<std::uint32_t>(12 + 8 + text.size() + (glb.size() - rest)));
  putWord(out, static_cast<std::uint32_t>(text.size()));
  putWord(out, kJsonChunk);
  out.insert(out.end(), text.begin(), text.end());
  out.insert(out.end(), glb.begin() + static_cast<std::ptrdiff_t>(rest), glb.end());
  return out;
}

}  // namespace gltf_test
