#include "web/graph_queries.h"

#include <jansson.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

#include "archive/file_keys.h"
#include "platform/no_destructor.h"
#include "specs/specification_request.h"
#include "web/graph_endpoint.h"
#include "web/level_of_detail.h"

namespace kyxavatar {
namespace {

std::string textureSelection() { return std::string("id,") + GetFileIdKey() + "," + GetFileUriKey(); }

// name{T}
std::string texture(const char* name, const std::string& t) { return std::string(name) + "{" + t + "}"; }

std::string layeredMaterialSelection(std::int32_t levelOfDetail) {
  const std::string t = textureSelection();
  return std::string(LevelOfDetailName(levelOfDetail)) + "{" + "id," +
         "base_color,base_mask_type,base_mask_parameters,base_mask_axis," +
         "alpha_mask_scale_offset,normal_map_scale_offset," + "parallax_map_scale_offset,roughness_map_scale_offset," +
         texture("alpha_mask_texture", t) + "," + texture("normal_map_texture", t) + "," +
         texture("parallax_map_texture", t) + "," + texture("roughness_map_texture", t) + "," + "layers{" +
         "blend_mode," + "sample_mode," + "mask_type," + "color," + texture("sample_texture", t) + "," +
         "sample_parameters," + "sample_scale_offset," + "mask_parameters," + "mask_axis" + "}" + "}";
}

std::string pbsMaterialSelection() {
  const std::string t = textureSelection();
  return std::string("id,") + "base_color," + texture("albedo_texture", t) + "," +
         "albedo_multiplier,glossiness_scale," + texture("normal_texture", t) + "," + texture("height_texture", t) +
         "," + texture("occlusion_texture", t) + "," + texture("emission_texture", t) + "," +
         texture("metallicness_texture", t) + "," + "emission_multiplier," + texture("detail_mask_texture", t) + "," +
         texture("detail_albedo_texture", t) + "," + texture("detail_normal_texture", t);
}

std::string meshSelection(std::int32_t levelOfDetail) {
  const LevelOfDetailKeys& keys = KeysForLevelOfDetail(levelOfDetail);
  return std::string("mesh{") + "id," + keys.meshFileIdKey + "," + keys.meshFileUriKey + "},";
}

// Built at first use, reused until cleared; host thread only.
struct SelectionCaches {
  std::map<std::int32_t, std::string> versionZero;
  std::map<std::pair<std::int32_t, bool>, std::string> versionOne;
};

SelectionCaches& caches() {
  static platform::NoDestructor<SelectionCaches> instance;
  return *instance;
}

}  // namespace

std::string VersionZeroSelection(std::int32_t levelOfDetail) {
  std::string selection = "avatar{";
  const char* parts[] = {"body", "hair", "eyewear", "beard", "left_hand", "right_hand", "clothing"};
  for (const char* part : parts) {
    if (selection.back() != '{') selection += ",";
    selection += std::string(part) + "{" + texture("fade_texture", textureSelection()) + "," +
                 meshSelection(levelOfDetail) + "material{" + layeredMaterialSelection(levelOfDetail) + "}" + "}";
  }
  return selection + "}";
}

std::string VersionOneSelection(std::int32_t levelOfDetail, bool expressive) {
  static const char* const plainParts[] = {"body", "hair", "eyewear", "beard", "left_hand", "right_hand", "clothing"};
  static const char* const expressiveParts[] = {"hair",     "left_hand",        "right_hand",        "clothing",
                                                "expressive_body", "expressive_beard", "expressive_eyewear"};
  std::string selection = "avatar_v2{";
  for (const char* part : expressive ? expressiveParts : plainParts) {
    if (selection.back() != '{') selection += ",";
    selection += std::string(part) + "{" + meshSelection(levelOfDetail) + "material{" +
                 LevelOfDetailName(levelOfDetail) + "{" + pbsMaterialSelection() + "}" + "}" + "}";
  }
  if (expressive)
    selection += std::string(",") + "face_parameters{" + "iris_base_color," + "sclera_base_color," +
                 "lash_base_color," + "brow_base_color," + "brow_lash_intensity," + "lip_base_color," +
                 "lip_smoothness," + "teeth_base_color," + "gum_base_color" + "}";
  return selection + "}";
}

std::string BuildAvatarSpecificationUri(const SpecificationRequest& request) {
  const auto levelOfDetail = static_cast<std::int32_t>(request.levelOfDetail);
  SelectionCaches& cache = caches();
  std::string uri = GraphQueryPrefix(request.userId);
  const bool versionZero = request.lookAndFeelVersion == 0 || request.fallbackLookAndFeelVersion == 0;
  if (versionZero) {
    auto [entry, made] = cache.versionZero.try_emplace(levelOfDetail);
    if (made) entry->second = VersionZeroSelection(levelOfDetail);
    uri += entry->second;
  }
  if (request.lookAndFeelVersion == 1) {
    auto [entry, made] = cache.versionOne.try_emplace({levelOfDetail, request.expressive});
    if (made) entry->second = VersionOneSelection(levelOfDetail, request.expressive);
    if (versionZero) uri += ",";
    uri += entry->second;
  }
  return uri;
}

void ClearSelectionCaches() { caches() = {}; }

std::string TextureLocationQuery(std::uint64_t assetId) {
  return GraphQueryPrefix(assetId) + GetFileIdKey() + "," + GetFileUriKey();
}

std::string MeshLocationQuery(std::uint64_t assetId, std::int32_t levelOfDetail) {
  const LevelOfDetailKeys& keys = KeysForLevelOfDetail(levelOfDetail);
  return GraphQueryPrefix(assetId) + keys.meshFileIdKey + "," + keys.meshFileUriKey;
}

std::string MaterialV1Query(std::uint64_t assetId, std::int32_t levelOfDetail) {
  return GraphQueryPrefix(assetId) + layeredMaterialSelection(levelOfDetail);
}

std::string MaterialV2Query(std::uint64_t assetId, std::int32_t levelOfDetail) {
  return GraphQueryPrefix(assetId) + LevelOfDetailName(levelOfDetail) + "{" + pbsMaterialSelection() + "}";
}

LocationReply ReadLocationReply(std::string_view reply, const char* fileIdKey, const char* locationKey) {
  json_error_t error;
  std::unique_ptr<json_t, decltype(&json_decref)> root(json_loadb(reply.data(), reply.size(), 0, &error),
                                                       &json_decref);
  if (!json_is_object(root.get()) || json_object_get(root.get(), "error") != nullptr) return {};
  const json_t* fileId = json_object_get(root.get(), fileIdKey);
  const json_t* location = json_object_get(root.get(), locationKey);
  if (!json_is_string(fileId) || !json_is_string(location)) return {};
  return {json_string_value(location), std::strtoull(json_string_value(fileId), nullptr, 10)};
}

}  // namespace kyxavatar
