/*
 * Turns a parsed glTF document into a Character. buildCharacter takes joints, capsules and
 * locators from the node hierarchy first, because the mesh step needs the node-to-object map to
 * turn skin joints into skeleton indices. The extension's parameters follow once the skeleton is
 * final, and the joint map and inverse bind pose come last. The path and byte entry points parse
 * their input and then go through loadCharacterFromDocument.
 */
#include "kinetra/gltf_character.h"

#include "kinetra/gltf_internal.h"
#include "kinetra/parameter_limits_json.h"
#include "kinetra/parameter_transform_json.h"

namespace kinetra {
namespace {

// Runs body, replacing a runtime error by "Unable to load gltf : <message>"; other
// errors pass unchanged.
template <typename Body>
auto wrapRuntimeErrors(Body&& body) -> decltype(body()) {
  // std::system_error is a runtime_error too, so only its text survives here. std::out_of_range
  // and the JSON library's exceptions are not, and reach the caller as they are.
  try {
    return body();
  } catch (const std::runtime_error& error) {
    throw std::runtime_error(fmt::format("Unable to load gltf : {}", error.what()));
  }
}

void loadKinetraExtension(const tinygltf::Model& document, Character& character) {
  const nlohmann::json extension =
      gltf::kinetraExtension(document.extensions_json_string).value_or(nlohmann::json::object());
  // Counted on the final skeleton: a rigid character has been cut down to one joint by now, so
  // this is then just kParametersPerJoint.
  const size_t jointParameters = character.skeleton.joints.size() * kParametersPerJoint;
  wrapRuntimeErrors([&] {
    if (!extension.is_object()) {
      character.parameterTransform = ParameterTransform::empty(jointParameters);
      return;
    }
    character.parameterTransform = extension.contains("transform")
                                       ? parameterTransformFromJson(extension.at("transform"), character)
                                       : ParameterTransform::empty(jointParameters);
    // Sets and constraints live inside parameterTransform, so they must follow the assignment
    // above, which replaces the whole object.
    if (extension.contains("parameterSet"))
      character.parameterTransform.parameterSets = parameterSetsFromJson(extension.at("parameterSet"), character);
    if (extension.contains("poseConstraints"))
      character.parameterTransform.poseConstraints = poseConstraintsFromJson(extension.at("poseConstraints"), character);
    if (extension.contains("parameterLimits"))
      character.parameterLimits = parameterLimitsFromJson(extension.at("parameterLimits"), character);
  });
}

Character buildCharacter(const tinygltf::Model& document) {
  Character character;
  gltf::Hierarchy hierarchy = gltf::loadHierarchy(document);
  character.skeleton.joints = std::move(hierarchy.joints);
  character.collision = std::move(hierarchy.capsules);
  character.locators = std::move(hierarchy.locators);
  // The reference stays good after the moves above, which take other members out of hierarchy.
  const std::vector<size_t>& map = hierarchy.nodeToObjectMap;
  KINETRA_GLTF_CHECK(map.size() == document.nodes.size(), "nodeToObjectMap.size() == model.nodes.size()",
                     "nodeMap: {}, nodes: {}", map.size(), document.nodes.size());
  // A skin that names a capsule or locator node would bind vertices to a wrong joint.
  for (size_t skin = 0; skin < document.skins.size(); ++skin)
    for (int node : document.skins[skin].joints)
      if (node >= 0 && static_cast<size_t>(node) < map.size() && map[static_cast<size_t>(node)] != kInvalidIndex &&
          !hierarchy.isJoint[static_cast<size_t>(node)])
        throw std::runtime_error(fmt::format("Skin {} names node {}, which is not a joint", skin, node));
  // Nodes that became no joint, capsule or locator are candidates: a map of {0, kInvalidIndex, 1}
  // gives {1}. loadMeshAndSkin drops those without a mesh.
  std::vector<size_t> meshNodes;
  for (size_t id = 0; id < map.size(); ++id)
    if (map[id] == kInvalidIndex) meshNodes.push_back(id);
  gltf::MeshAndSkin meshAndSkin = gltf::loadMeshAndSkin(document, meshNodes, map);
  character.mesh = std::move(meshAndSkin.mesh);
  character.skinWeights = std::move(meshAndSkin.skinWeights);

  if (character.mesh && !character.skinWeights) {
    // Only unskinned meshes: the character is one rigid body.
    Joint root;
    root.name = "root";
    character.skeleton.joints = {root};
    KINETRA_GLTF_CHECK(character.skeleton.joints.size() == 1, "joints.size() == 1", "{}",
                       character.skeleton.joints.size());
    // The former joints are gone, so parent indices into them must become 0, the new root.
    for (Locator& locator : character.locators) locator.parent = 0;
    for (CollisionCapsule& capsule : *character.collision) capsule.parent = 0;
    character.skinWeights = gltf::rigidSkinWeights(*character.mesh, 0);
  }
  loadKinetraExtension(document, character);
  // These two belong after the last change to skeleton.joints, which the rigid case above may
  // replace.
  character.resetJointMap();
  character.initInverseBindPose();
  return character;
}

}  // namespace

Character loadCharacterFromDocument(const tinygltf::Model& document) {
  return wrapRuntimeErrors([&] { return buildCharacter(document); });
}

Character loadCharacterFromGlbBytes(const uint8_t* bytes, size_t length) {
  return wrapRuntimeErrors([&] { return loadCharacterFromDocument(gltf::loadGltfDocument(bytes, length)); });
}

Character loadGltfCharacter(const std::filesystem::path& path) {
  return wrapRuntimeErrors([&] { return loadCharacterFromDocument(gltf::loadGltfDocument(path)); });
}

}  // namespace kinetra
