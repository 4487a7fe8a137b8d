/*
 * Looks up a primitive's attributes by name, giving -1 as the accessor index when the name is
 * absent.
 */
#include "assets/gltf/gltf_readers.h"

namespace gltf {

bool hasAttribute(const tinygltf::Primitive& primitive, const char* name) {
  return primitive.attributes.contains(name);
}

int getAttributeAccessorIndex(const std::map<std::string, int>& attributes, const char* name) {
  auto found = attributes.find(name);
  return found == attributes.end() ? -1 : found->second;
}

}  // namespace gltf
