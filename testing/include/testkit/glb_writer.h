#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit {

// Builds a binary glTF 2.0 container for tests: the JSON document is open for any
// edit (broken documents included), and accessor data goes to one binary buffer.
class GlbWriter {
 public:
  GlbWriter();

  nlohmann::json& document() { return document_; }

  // Appends data to the binary buffer with its own buffer view and returns the
  // accessor's index. componentType is the glTF code (5126 float, 5123 unsigned short...).
  int addAccessor(const void* data, size_t byteLength, int componentType, const std::string& type, size_t count);
  template <typename T>
  int addAccessor(const std::vector<T>& values, int componentType, const std::string& type, size_t componentsPerElement) {
    return addAccessor(values.data(), values.size() * sizeof(T), componentType, type, values.size() / componentsPerElement);
  }

  // Appends an image's bytes with a buffer view of their own, the image and a texture
  // showing it; returns the texture's index.
  int addImage(const std::vector<uint8_t>& bytes, const std::string& mimeType, const std::string& name);

  int addNode(nlohmann::json node) { return append("nodes", std::move(node)); }
  int addMesh(nlohmann::json mesh) { return append("meshes", std::move(mesh)); }
  int addSkin(nlohmann::json skin) { return append("skins", std::move(skin)); }
  // The first scene becomes the default scene.
  int addScene(std::vector<int> rootNodes);
  void addChild(int parent, int child) { document_["nodes"][static_cast<size_t>(parent)]["children"].push_back(child); }

  std::vector<uint8_t> bytes() const;
  void write(const std::filesystem::path& path) const;

 private:
  int append(const char* list, nlohmann::json value);
  int addBufferView(const void* data, size_t byteLength);

  nlohmann::json document_;
  std::vector<uint8_t> binary_;
};

}  // namespace testkit
