/*
 * Names the glTF vertex attributes the loaders ask for and declares the lookups that find them in
 * a primitive's attribute map.
 */
#pragma once

#include <string>

#include "assets/gltf/gltf_document.h"

namespace gltf {

namespace attribute {
inline constexpr const char* Position = "POSITION";
inline constexpr const char* Normal = "NORMAL";
inline constexpr const char* Tangent = "TANGENT";
inline constexpr const char* Color0 = "COLOR_0";
// The vertex buffer item reads this set as ORMT data and applies no sRGB decoding to it.
inline constexpr const char* Color1 = "COLOR_1";
inline constexpr const char* TexCoord0 = "TEXCOORD_0";
inline constexpr const char* Joints0 = "JOINTS_0";
inline constexpr const char* Weights0 = "WEIGHTS_0";
}  // namespace attribute

bool hasAttribute(const tinygltf::Primitive& primitive, const char* name);
int getAttributeAccessorIndex(const std::map<std::string, int>& attributes, const char* name);

}  // namespace gltf
