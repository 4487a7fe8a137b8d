// kyx_default_archive <archive.zip> <model folder>: writes the avatar runtime's default
// archive "KyxAvatar2Assets.zip" with its manifest, the default avatar, the default
// animation and runtime-rig packages, the default behaviour package and the controller models, and copies every model into the folder
// for the validator test.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "animation_packages.h"
#include "avatar_manifest.h"
#include "controller_models.h"
#include "face_rig_packages.h"
#include "humanoid_model.h"
#include "rig_skeleton.h"
#include "rtrig_package.h"
#include "skeleton_encoding_asset.h"
#include "zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The default root behaviour: a main graph whose "pose" output stays unlinked, so the
// entity shows its default pose.
constexpr std::string_view kDefaultRootBehavior =
    R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"}], "nodes": [], "links": []}]})";

// Replaces the file's contents. A failed open needs no test of its own: writing to a stream that
// did not open leaves it failed, so the check after the write catches that too.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One file to be zipped; the path is its name inside the archive, not a place on disk.
struct Entry {
  std::string path;
  Bytes bytes;
};

// A zip archive of the entries, written through a file beside the output.
Bytes zipped(const std::filesystem::path& scratch, const std::vector<Entry>& entries) {
  {
    // The enclosing block ends the writer's life before the file is read back and removed.
    ZipWriter zip(scratch.string());
    if (!zip.isOpen()) throw std::runtime_error("cannot create " + scratch.string());
    for (const Entry& entry : entries)
      if (!zip.addDeflated(entry.path, entry.bytes)) throw std::runtime_error("cannot add " + entry.path);
    if (!zip.finish()) throw std::runtime_error("cannot finish " + scratch.string());
  }
  // The whole zip is held in memory from here on, so a package can become a plain entry of the
  // outer archive and its scratch file can go.
  Bytes bytes = readFile(scratch);
  std::filesystem::remove(scratch);
  return bytes;
}

}  // namespace

// Gathers every asset in memory, then writes the archive as the last step. Exits with 0 on
// success, 2 on a wrong argument count and 1 when a step throws. The archive path itself is not
// touched until all entries are built and zipped, so a throw before that leaves an earlier archive
// there as it was.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <archive.zip> <model folder>\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path archive = argv[1];
    const std::filesystem::path models = argv[2];
    // Must come before the first writeFile, since opening an output stream does not create
    // folders. A folder that already exists is no error.
    std::filesystem::create_directories(models);
    const Skeleton avatar = defaultAvatarSkeleton();
    const Skeleton runtimeRig = runtimeRigSkeleton();

    std::vector<ManifestAsset> assets;
    std::vector<Entry> entries;
    // Records an asset twice: its bytes for the archive and its name and path for the manifest.
    // The path is copied into the entry first because the second line moves it away. The returned
    // reference points into the assets vector, so use it at once: the next add may reallocate the
    // vector.
    auto add = [&](std::string name, std::string path, Bytes bytes) -> ManifestAsset& {
      entries.push_back({path, std::move(bytes)});
      return assets.emplace_back(ManifestAsset{std::move(name), std::move(path), {}});
    };
    const Bytes model = humanoidModelGlb(avatar);
    writeFile(models / "default_model.glb", model);
    add("default_model", "models/default_model.glb", model);
    // The avatar's skeleton package is a zipped rig, so that it can carry the retarget
    // layer's "body_to_runtime_rig" graph beside the skeleton.
    const std::string bodyGraph = bodyToRuntimeRigGraphJson();
    // A package is a zip nested as one entry of the archive. Its skeleton files share the avatar's
    // name as their stem and differ by extension.
    add("default_anim_package", "animations/default_anim_package.rig.zip",
        zipped(archive.string() + ".package", {{avatar.name + ".hier", hierarchyAsset(avatar)},
                                               {avatar.name + ".encoding", skeletonEncodingAsset(avatar)},
                                               {avatar.name + ".rig", defaultAvatarTwistRig(avatar)},
                                               {"body_to_runtime_rig.riggraph", Bytes(bodyGraph.begin(), bodyGraph.end())}}));
    const std::string rigGraph = runtimeRigToAvatarGraphJson();
    // Carries the graphs for both directions between runtime rig and avatar, and encodings of both
    // skeletons.
    add("default_rtrig_package", "animations/default_rtrig_package.rig.zip",
        zipped(archive.string() + ".rig", {{avatar.name + ".hier", hierarchyAsset(avatar)},
                                           {avatar.name + ".encoding", skeletonEncodingAsset(avatar)},
                                           {"runtime_rig.encoding", skeletonEncodingAsset(runtimeRig)},
                                           {avatar.name + ".rig", defaultAvatarTwistRig(avatar)},
                                           {"runtime_rig_to_avatar.riggraph", Bytes(rigGraph.begin(), rigGraph.end())},
                                           {"body_to_runtime_rig.riggraph", Bytes(bodyGraph.begin(), bodyGraph.end())},
                                           {"runtime_rig_to_avatar.reproportion", reproportionClipAsset(runtimeRig, avatar)}}));
    // The behaviour package carries the runtime-rig clips: a runtime-rig entity sets up its
    // layers once it has them.
    std::vector<Entry> behaviors = {
        {"kyxAvatar2/default_root.behavior", Bytes(kDefaultRootBehavior.begin(), kDefaultRootBehavior.end())}};
    for (const ClipDescription& clip : defaultClips())
      behaviors.push_back({"animations/" + clip.name + ".anm", clipAsset(runtimeRig, clip)});
    add("default_behavior_package", "behaviors/default.behavior.zip", zipped(archive.string() + ".behaviors", behaviors));
    // The packaged clips again, now as assets of their own: a clip named "x" becomes "anim_x" at
    // "animations/x.anm".
    for (const ClipDescription& clip : defaultClips())
      add("anim_" + clip.name, "animations/" + clip.name + ".anm", clipAsset(runtimeRig, clip));
    for (const PoseDescription& pose : defaultAvatarPoses())
      add("anim_" + pose.name, "animations/" + pose.name + ".anm", poseClipAsset(avatar, pose));
    for (const PoseDescription& pose : defaultAvatarEyePoses())
      add("anim_" + pose.name, "animations/" + pose.name + ".anm", poseClipAsset(avatar, pose));
    // Built on the runtime rig, unlike the poses above, because the channels they set belong to
    // that rig.
    for (const PoseDescription& pose : runtimeRigGazeFixupPoses())
      add("anim_" + pose.name, "animations/" + pose.name + ".anm", poseClipAsset(runtimeRig, pose));
    // The asset name and path are spelled out because the clip's own name is just "wave", which
    // does not say that it is for the avatar skeleton.
    add("anim_avatar_wave", "animations/avatar_wave.anm", clipAsset(avatar, defaultAvatarWave()));
    const std::string mood = moodStateMachineJson();
    add("anim_mood", "animations/mood.animstatemachine", Bytes(mood.begin(), mood.end()));
    for (ControllerModel& controller : controllerModels()) {
      // The model file has to be written before add, which moves the bytes out of the controller.
      writeFile(models / (controller.assetName + ".glb"), controller.glb);
      add(controller.assetName, "models/" + controller.assetName + ".glb", std::move(controller.glb)).keys = {
          {"left_src_nodes", controller.leftSource},
          {"right_src_nodes", controller.rightSource},
          {"left_dst_node", kLeftControllerJoint},
          {"right_dst_node", kRightControllerJoint}};
    }

    // Built after the last add so that it lists every asset. The manifest goes in as the first
    // entry and does not list itself.
    const std::string manifest = avatarManifestJson(assets);
    entries.insert(entries.begin(), {"Manifest_Avatar2.json", Bytes(manifest.begin(), manifest.end())});
    // Zipped under a scratch name first; the real path receives only a finished archive.
    const Bytes bytes = zipped(archive.string() + ".partial", entries);
    writeFile(archive, bytes);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kyx_default_archive: %s\n", error.what());
    return 1;
  }
}
