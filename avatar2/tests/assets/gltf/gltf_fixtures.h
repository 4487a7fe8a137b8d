#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/gltf/gltf_model.h"
#include "testkit/glb_writer.h"

namespace gltf_test {

// Parses the writer's document without decoding images; the model's texts tell why
// a load failed.
std::shared_ptr<gltf::Model> load(const testkit::GlbWriter& writer, bool* ok = nullptr);
std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& bytes);

// A triangle list: positions of a unit quad, two triangles, 16-bit indices.
struct Quad {
  int positions;
  int indices;
};
Quad addQuad(testkit::GlbWriter& writer);

// A KTX2 container of block-compressed levels (16-byte 4 x 4 blocks), smallest level
// stored first; level r holds bytes of value r + 1.
std::vector<std::uint8_t> ktx2Container(std::uint32_t vkFormat, std::uint32_t width, std::uint32_t height,
                                        std::uint32_t levels, std::uint32_t faces = 1);

// A sparse VEC3 accessor of count elements whose stored values (of the component
// type) belong to the given vertices, their indices stored as indexType.
int addSparseVec3(testkit::GlbWriter& writer, int componentType, const void* values, std::size_t valueBytes,
                  const std::vector<std::uint32_t>& vertices, std::size_t count, int indexType = 5123);

// Collects the texts logged at warn level and above while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Sets the vendor metadata object of a JSON object's extras.
nlohmann::json& vendor(nlohmann::json& object);

}  // namespace gltf_test
