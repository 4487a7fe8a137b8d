/*
 * Flattens the node tree of the default scene into joints, capsules and locators. getSkeletonRoots
 * first reduces the skins to groups of root nodes, and loadHierarchy accepts exactly one group.
 * walkNodeHierarchy then goes down from a root, appends an object for each node it recognises and
 * notes its index in nodeToObjectMap. The isJoint flags tell joint indices in that map from those
 * of capsules and locators.
 */
#include "kinetra/gltf_internal.h"

#include "kinetra/json_values.h"

#include <algorithm>
#include <deque>

namespace kinetra::gltf {
namespace {

// Must equal the factor applied to vertex positions in the mesh reader, or skin and skeleton would
// differ in scale. A translation of 1.5 becomes 150.
constexpr float kMetresToCentimetres = 100.0f;

// Has to run before an id is cast to size_t for indexing, since a negative id would turn into a
// huge index.
void checkNodeId(int id, const tinygltf::Model& document) {
  if (id < 0 || static_cast<size_t>(id) >= document.nodes.size())
    throw std::runtime_error(fmt::format("Invalid node id found in the gltf hierarchy: {}", id));
}

Vector3f nodeTranslation(const tinygltf::Node& node) {
  if (node.translation.size() != 3) return Vector3f::Zero();
  return Vector3f(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                  static_cast<float>(node.translation[2])) *
         kMetresToCentimetres;
}

Quaternionf nodeRotation(const tinygltf::Node& node) {
  // glTF stores x, y, z, w while Eigen's constructor takes w first: [0, 0, 0, 1] becomes
  // Quaternionf(1, 0, 0, 0), the identity. A node without a rotation gets the identity as well.
  if (node.rotation.size() != 4) return Quaternionf::Identity();
  return Quaternionf(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                     static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
}

nlohmann::json nodeExtension(const tinygltf::Node& node) {
  std::optional<nlohmann::json> extension = kinetraExtension(node.extensions_json_string);
  // An empty object stands for a missing extension, so the caller can ask it for "type" and get
  // the empty default.
  return extension ? *extension : nlohmann::json::object();
}

CollisionCapsule createCollisionCapsule(const tinygltf::Node& node, const nlohmann::json& extension) {
  CollisionCapsule capsule;
  capsule.localTransform.linear() = nodeRotation(node).toRotationMatrix();
  capsule.localTransform.translation() = nodeTranslation(node);
  try {
    // Length and radius are taken as written, without the centimetre factor that the node's
    // translation gets.
    capsule.length = numberFromJson(extension.at("length"));
    capsule.radius = vectorFromJson<2>(extension.at("radius"));
  } catch (...) {
    throw std::runtime_error(fmt::format("Fail to parse json {} for collision capsule {} when loading character.",
                                         extension.dump(), node.name));
  }
  return capsule;
}

Locator createLocator(const tinygltf::Node& node, const nlohmann::json& extension) {
  Locator locator;
  locator.name = node.name;
  locator.offset = nodeTranslation(node);
  try {
    locator.weight = numberFromJson(extension.at("weight"));
    // Only limitOrigin is optional. Its fallback is the offset, which is already in centimetres,
    // while a written value is taken unscaled.
    locator.limitOrigin = extension.contains("limitOrigin") ? vectorFromJson<3>(extension.at("limitOrigin")) : locator.offset;
    locator.limitWeight = vectorFromJson<3>(extension.at("limitWeight"));
    locator.locked = vectorFromJson<3>(extension.at("locked")).cast<int>();
  } catch (...) {
    throw std::runtime_error(fmt::format("Fail to parse json {} for locator {} when loading character.",
                                         extension.dump(), locator.name));
  }
  return locator;
}

// Breadth-first parents from the scene's roots; nodes the search does not meet have none.
std::vector<int> nodeParents(const tinygltf::Model& document, const std::vector<int>& roots) {
  std::vector<int> parent(document.nodes.size(), -1);
  std::vector<bool> seen(document.nodes.size(), false);
  std::deque<int> queue;
  for (int root : roots) {
    checkNodeId(root, document);
    // All roots are marked before the search starts, so a root that is also another root's child
    // keeps the parent -1.
    if (!seen[static_cast<size_t>(root)]) queue.push_back(root);
    seen[static_cast<size_t>(root)] = true;
  }
  while (!queue.empty()) {
    const int node = queue.front();
    queue.pop_front();
    for (int child : document.nodes[static_cast<size_t>(node)].children) {
      checkNodeId(child, document);
      // The first visit fixes the parent. This ends the search on cycles and keeps parent chains
      // acyclic, which pathFromTop needs in order to stop.
      if (seen[static_cast<size_t>(child)]) continue;
      seen[static_cast<size_t>(child)] = true;
      parent[static_cast<size_t>(child)] = node;
      queue.push_back(child);
    }
  }
  return parent;
}

// The chain of parents from the top node down to node.
std::vector<int> pathFromTop(int node, const std::vector<int>& parent) {
  std::vector<int> path;
  // With parents {-1, 0, 1}, node 2 gives {0, 1, 2} once reversed. The path holds at least the
  // node itself, so callers may use front().
  for (int n = node; n >= 0; n = parent[static_cast<size_t>(n)]) path.push_back(n);
  std::reverse(path.begin(), path.end());
  return path;
}

// Finds the topmost joints of a skin and merges those under the same top node into their nearest
// common ancestor, which need not be a joint of the skin. Joints under different top nodes stay
// separate roots; a skin without joints gives an empty list.
std::vector<int> skinSkeletonRoots(const tinygltf::Model& document, const tinygltf::Skin& skin,
                                   const std::vector<int>& parent) {
  std::vector<int> roots;
  for (int joint : skin.joints) {
    checkNodeId(joint, document);
    const int jointParent = parent[static_cast<size_t>(joint)];
    // A joint whose parent is in the skin too is not topmost; following its ancestors leads to one
    // that is.
    if (jointParent >= 0 && std::find(skin.joints.begin(), skin.joints.end(), jointParent) != skin.joints.end())
      continue;
    const std::vector<int> path = pathFromTop(joint, parent);
    bool merged = false;
    for (int& root : roots) {
      const std::vector<int> rootPath = pathFromTop(root, parent);
      if (rootPath.front() != path.front()) continue;
      const auto common = std::mismatch(rootPath.begin(), rootPath.end(), path.begin(), path.end());
      // The paths share at least their front, so stepping back one is valid. Paths {0, 1} and {0,
      // 2} differ at position 1, which makes node 0 the root.
      root = *(common.first - 1);
      merged = true;
      break;
    }
    if (!merged) roots.push_back(joint);
  }
  return roots;
}

std::vector<std::vector<int>> getSkeletonRoots(const tinygltf::Model& document) {
  const size_t sceneCount = document.scenes.size();
  KINETRA_GLTF_CHECK(document.defaultScene >= 0 && static_cast<size_t>(document.defaultScene) < sceneCount,
                     "model.scene < model.scenes.size()", "{}: {}", document.defaultScene, sceneCount);
  const std::vector<int>& sceneRoots = document.scenes[static_cast<size_t>(document.defaultScene)].nodes;
  // Without meshes or skins there is nothing to narrow the search by, so the scene's roots form
  // the one group.
  if (document.meshes.empty() || document.skins.empty()) return {sceneRoots};

  const std::vector<int> parent = nodeParents(document, sceneRoots);
  std::vector<std::vector<int>> skinRoots;
  for (size_t skinId = 0; skinId < document.skins.size(); ++skinId) {
    skinRoots.push_back(skinSkeletonRoots(document, document.skins[skinId], parent));
    KINETRA_GLTF_CHECK(!skinRoots.back().empty(), "skinSkeletonRoots[skinId].size() > 0", "id: {}, size: {}", skinId,
                       skinRoots.back().size());
  }
  std::vector<std::vector<int>> groups;
  for (size_t i = 0; i < skinRoots.size(); ++i) {
    // A skin with several roots is kept as its own group and is not compared with the others.
    if (skinRoots[i].size() > 1) {
      groups.push_back(skinRoots[i]);
      continue;
    }
    const int root = skinRoots[i].front();
    const std::vector<int> path = pathFromTop(root, parent);
    // A skin is covered when its root lies below another skin's single root. With roots 1, 1 and
    // 3, where 3 is below 1, the second skin repeats the first and the third is beneath it, which
    // leaves one group {1}.
    bool covered = false;
    for (size_t k = 0; k < skinRoots.size() && !covered; ++k) {
      if (k == i || skinRoots[k].size() != 1) continue;
      const int other = skinRoots[k].front();
      // Skins that share one root form one group, the first skin's.
      covered = other == root ? k < i : std::find(path.begin(), path.end() - 1, other) != path.end() - 1;
    }
    if (!covered) groups.push_back(skinRoots[i]);
  }
  return groups;
}

// Depth-first from root; a node met twice (a cycle or a shared child) is refused.
void walkNodeHierarchy(const tinygltf::Model& document, int root, bool useTypes, Hierarchy& out,
                       std::vector<bool>& visited) {
  struct Pending {
    int node;
    size_t parentJoint;
  };
  std::vector<Pending> stack{{root, kInvalidIndex}};
  while (!stack.empty()) {
    const Pending item = stack.back();
    stack.pop_back();
    checkNodeId(item.node, document);
    const auto id = static_cast<size_t>(item.node);
    if (visited[id])
      throw std::runtime_error(fmt::format("Node {} is reached more than once in the gltf hierarchy", item.node));
    visited[id] = true;
    const tinygltf::Node& node = document.nodes[id];
    // Skipped together with the whole subtree. The node keeps kInvalidIndex in the map, which is
    // how skinned mesh nodes reach the mesh reader.
    if (node.skin >= 0 || node.camera >= 0) continue;

    const nlohmann::json extension = nodeExtension(node);
    const std::string type = extension.value("type", std::string());
    KINETRA_GLTF_CHECK(id < out.nodeToObjectMap.size(), "nodeId < nodeToObjectMap.size()", "id: {}, size: {}", id,
                       out.nodeToObjectMap.size());
    KINETRA_GLTF_CHECK(out.nodeToObjectMap.size() == document.nodes.size(),
                       "nodeToObjectMap.size() == model.nodes.size()", "NodeMap: {}, nodes: {}",
                       out.nodeToObjectMap.size(), document.nodes.size());
    // Capsules, locators and unrecognised nodes pass the joint above them on to their children;
    // only a new joint takes its place.
    size_t childParent = item.parentJoint;
    if (type == "collision_capsule") {
      if (item.parentJoint == kInvalidIndex)
        throw std::runtime_error(fmt::format("Invalid collision capsule without a parent joint: {}", node.name));
      CollisionCapsule capsule = createCollisionCapsule(node, extension);
      capsule.parent = item.parentJoint;
      out.nodeToObjectMap[id] = out.capsules.size();
      out.capsules.push_back(capsule);
    } else if (type == "locator") {
      if (item.parentJoint == kInvalidIndex)
        throw std::runtime_error(fmt::format("Invalid locator without a parent joint: {}", node.name));
      Locator locator = createLocator(node, extension);
      locator.parent = item.parentJoint;
      out.nodeToObjectMap[id] = out.locators.size();
      out.locators.push_back(std::move(locator));
    } else if (type == "skeleton_joint" || (!useTypes && node.mesh < 0)) {
      // When the document carries the extension, only nodes typed skeleton_joint become joints.
      // Without it, other nodes that have no mesh do as well.
      Joint joint;
      joint.name = node.name;
      joint.parent = item.parentJoint;
      joint.preRotation = nodeRotation(node);
      joint.translationOffset = nodeTranslation(node);
      out.nodeToObjectMap[id] = out.joints.size();
      out.isJoint[id] = true;
      // Read before the push, so the size is the new joint's index. Parents are appended before
      // their children, hence a parent index is smaller than the child's.
      childParent = out.joints.size();
      out.joints.push_back(std::move(joint));
    }
    KINETRA_GLTF_CHECK(!document.nodes.empty(), "!model.nodes.empty()", "");
    // Pushed in reverse because the stack pops the last entry first: children {4, 7} are pushed as
    // 7, 4 and visited as 4, 7.
    for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
      checkNodeId(*child, document);
      stack.push_back({*child, childParent});
    }
  }
}

}  // namespace

Hierarchy loadHierarchy(const tinygltf::Model& document) {
  Hierarchy out;
  out.nodeToObjectMap.assign(document.nodes.size(), kInvalidIndex);
  out.isJoint.assign(document.nodes.size(), false);
  const bool useTypes = kinetraExtension(document.extensions_json_string).has_value();
  const std::vector<std::vector<int>> groups = getSkeletonRoots(document);
  // More than one group means skins on separate skeletons, which is refused.
  KINETRA_GLTF_CHECK(groups.size() == 1, "skeletonRoots.size() == 1", "{}", groups.size());
  std::vector<bool> visited(document.nodes.size(), false);
  for (int root : groups.front()) {
    walkNodeHierarchy(document, root, useTypes, out, visited);
    // Later roots are tried only while no joint has been found, so the joints all come from one
    // root and nodes under untried roots stay unmapped.
    if (!out.joints.empty()) break;
  }
  auto byParent = [](const auto& a, const auto& b) { return a.parent < b.parent; };
  std::sort(out.capsules.begin(), out.capsules.end(), byParent);
  std::sort(out.locators.begin(), out.locators.end(), byParent);
  return out;
}

}  // namespace kinetra::gltf
