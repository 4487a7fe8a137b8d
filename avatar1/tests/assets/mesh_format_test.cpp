/*
 * Builds small mesh files in memory, serialises them and checks what the mesh parser makes of
 * them. One builder gives a quad with a chain of joints and another adds blend shapes and
 * submeshes. The parse helper writes and reads in one step, while tests of damaged files write
 * first and then alter the bytes. Refusals differ in whether they log a line, so a log capture is
 * set up before a parse whose output matters. The last test fills a combined mesh directly,
 * without a file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "asset_files.h"
#include "cache/compressed_frame.h"
#include "formats/mesh_asset.h"
#include "log_capture.h"
#include "built_paths.h"

namespace kyxavatar {
namespace {

using avatar1_files::Joint;
using avatar1_files::MeshFile;

// Each vertex carries its own index in x, so a misplaced read shows up as a wrong number. Joints
// form a chain: joint 0 has parent -1 and joint 1 has parent 0.
MeshFile quad(std::uint32_t version, std::size_t joints = 2) {
  MeshFile mesh;
  mesh.version = version;
  mesh.vertices.resize(4);
  for (std::size_t v = 0; v < 4; ++v) mesh.vertices[v].x = static_cast<float>(v);
  mesh.indices = {0, 1, 2, 0, 2, 3};
  for (std::size_t j = 0; j < joints; ++j) {
    Joint joint;
    joint.name = "joint" + std::to_string(j);
    joint.parent = static_cast<std::int32_t>(j) - 1;
    joint.transform.position[1] = static_cast<float>(j);
    mesh.skeleton.joints.push_back(joint);
  }
  return mesh;
}

// Needs version 2, the one with these sections. The vertices of the shapes lie end to end and x
// holds the running index: with 3 shapes of 4 vertices, x goes from 0 to 11. Submesh values are
// end positions in the six indices, so {3, 6} means one triangle each.
MeshFile withBlendShapes(std::size_t count, std::vector<std::uint32_t> submeshes) {
  MeshFile mesh = quad(2);
  for (std::size_t b = 0; b < count; ++b) mesh.blendShapeNames.push_back("shape" + std::to_string(b));
  mesh.blendShapeVertices.resize(count * mesh.vertices.size());
  for (std::size_t i = 0; i < mesh.blendShapeVertices.size(); ++i) mesh.blendShapeVertices[i].x = static_cast<float>(i);
  mesh.submeshLastIndices = std::move(submeshes);
  return mesh;
}

std::unique_ptr<AvatarMeshAsset> parse(const MeshFile& mesh, std::int32_t levelOfDetail = 5) {
  return std::unique_ptr<AvatarMeshAsset>(ParseMeshAsset(avatar1_files::writeMesh(mesh).bytes, levelOfDetail));
}

TEST(MeshFormat, VersionOneHasOneSubmeshAndNoBlendShapes) {
  std::unique_ptr<AvatarMeshAsset> asset = parse(quad(1), 3);
  ASSERT_NE(asset, nullptr);
  const AvatarMeshData& data = asset->data();
  EXPECT_EQ(data.vertexCount, 4u);
  EXPECT_EQ(data.indexCount, 6u);
  EXPECT_EQ(data.indexBuffer[5], 3u);
  EXPECT_EQ(data.vertexBuffer[3].x, 3.0f);
  EXPECT_EQ(data.bindPose.jointCount, 2u);
  EXPECT_EQ(data.bindPose.jointParents[1], 0);
  EXPECT_EQ(data.bindPose.jointTransform[1].position[1], 1.0f);
  EXPECT_STREQ(data.bindPose.jointNames[1], "joint1");
  // Slots past the joint count have a null name and parent 0, not -1, so readers must stop at
  // jointCount.
  EXPECT_EQ(data.bindPose.jointNames[2], nullptr);
  EXPECT_EQ(data.bindPose.jointParents[2], 0);
  EXPECT_EQ(asset->blendShapeCount(), 0u);
  EXPECT_EQ(asset->submeshCount(), 1u);
  // Version 1 has no submesh section; its single submesh runs to the index count, 6.
  EXPECT_EQ(asset->submeshLastIndex(0), 6u);
  EXPECT_EQ(asset->blendShapeName(0), nullptr);
  EXPECT_EQ(asset->levelOfDetail(), 3);
}

TEST(MeshFormat, VersionTwoCarriesBlendShapesAndSubmeshes) {
  std::unique_ptr<AvatarMeshAsset> asset = parse(withBlendShapes(3, {3, 6}));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->blendShapeCount(), 3u);
  EXPECT_STREQ(asset->blendShapeName(2), "shape2");
  // An index past the end answers the first shape's name. With no shapes at all, as in the test
  // above, the answer is null.
  EXPECT_STREQ(asset->blendShapeName(300), "shape0");
  AvatarBlendShapeVertex last;
  // Entry 11 is the last vertex of the last shape, 2 * 4 + 3. Copying it out with memcpy makes no
  // demand on the alignment of the source.
  std::memcpy(&last, asset->blendShapeVertices() + 11, sizeof last);
  EXPECT_EQ(last.x, 11.0f);
  EXPECT_EQ(asset->submeshCount(), 2u);
  EXPECT_EQ(asset->submeshLastIndex(0), 3u);
  EXPECT_EQ(asset->submeshLastIndex(7), 6u);
}

// A fuzz finding: a version-2 mesh (in its compressed frame, behind the fuzz target's
// kind byte) whose last section holds no submesh end. It parses, with no submesh.
TEST(MeshFormat, AVersionTwoMeshWithoutSubmeshEndsParses) {
  std::ifstream in(testkit::builtPath(AVATAR1_FUZZ_FINDINGS "/mesh_without_submeshes.bin"), std::ios::binary);
  ASSERT_TRUE(in);
  const std::vector<std::uint8_t> input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GT(input.size(), 1u);
  std::optional<ByteBuffer> file = DecompressAssetFrame(std::span(input).subspan(1));
  // Fatal on failure, because the optional is dereferenced next.
  ASSERT_TRUE(file);
  std::unique_ptr<AvatarMeshAsset> asset(ParseMeshAsset(std::move(*file), 3));
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->submeshCount(), 0u);
  // With no ends stored, even index 0 is out of range and gets the index count as its answer.
  EXPECT_EQ(asset->submeshLastIndex(0), asset->data().indexCount);
}

// Both sides of each limit are tried: 64 joints and 256 blend shapes pass, one more of either is
// refused.
TEST(MeshFormat, LimitsOnJointsAndBlendShapes) {
  EXPECT_NE(parse(quad(1, 64)), nullptr);
  EXPECT_EQ(parse(quad(1, 65)), nullptr);
  EXPECT_NE(parse(withBlendShapes(256, {6})), nullptr);
  // Capturing starts here so that the log holds just the line of the parse that follows.
  avatar1_test::LogCapture log;
  EXPECT_EQ(parse(withBlendShapes(257, {6})), nullptr);
  EXPECT_EQ(log.all(), std::vector<std::string>{
                           "kyx_avatarmeshasset::[Mesh Load] - Failed on too many blendshapes: 257 - MAX: 256"});
}

// An unknown version gives null without a log line, unlike the blend shape limit.
TEST(MeshFormat, RefusesOtherVersionsSilently) {
  avatar1_test::LogCapture log;
  EXPECT_EQ(parse(quad(3)), nullptr);
  EXPECT_TRUE(log.all().empty());
}

TEST(MeshFormat, ExtraBytesAfterTheLastFieldAreIgnored) {
  avatar1_files::Bytes bytes = avatar1_files::writeMesh(withBlendShapes(1, {6})).bytes;
  bytes.insert(bytes.end(), 13, 0xee);
  EXPECT_NE(std::unique_ptr<AvatarMeshAsset>(ParseMeshAsset(std::move(bytes), 5)), nullptr);
}

// Shortens a valid file to each length below its full size and compares both the result and the
// log. Fields not in the map, such as those before the blend shape section, must fail silently.
TEST(MeshFormat, AFileCutInsideAnyFieldIsRefusedWithItsLine) {
  const std::map<std::string, std::string> lines = {
      {"blend shape count", "[Mesh Load] - Failed to parse blendshape count from mesh buffer"},
      {"blend shape vertices", "[Mesh Load] - Failed to parse blendshape verticies from mesh buffer"},
      {"blend shape names", "[Mesh Load] - Failed to parse blendshape name from mesh buffer"},
      {"submesh count", "[Mesh Load] - Failed to parse total submesh count from mesh buffer"},
      {"submesh last indices", "[Mesh Load] - Failed to parse submesh offsets from mesh buffer"},
  };
  const avatar1_files::WrittenFile file = avatar1_files::writeMesh(withBlendShapes(2, {3, 6}));
  for (std::size_t f = 0; f < file.fields.size(); ++f) {
    const std::size_t end = f + 1 < file.fields.size() ? file.fields[f + 1].offset : file.bytes.size();
    // Keeping the first cut bytes leaves at least one byte of field f out. The first pass drops
    // the field entirely and the last drops one byte. The complete file is never tried, since cut
    // stays below end.
    for (std::size_t cut = file.fields[f].offset; cut < end; ++cut) {
      // A new capture per cut keeps the lines of earlier failures out of the comparison.
      avatar1_test::LogCapture log;
      avatar1_files::Bytes bytes(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_EQ(ParseMeshAsset(std::move(bytes), 5), nullptr) << file.fields[f].field << " cut at " << cut;
      const auto line = lines.find(file.fields[f].field);
      const std::vector<std::string> expected =
          line == lines.end() ? std::vector<std::string>{}
                              : std::vector<std::string>{"kyx_avatarmeshasset::" + line->second};
      EXPECT_EQ(log.all(), expected) << file.fields[f].field << " cut at " << cut;
    }
  }
}

TEST(MeshFormat, RefusesNamesWithoutTerminator) {
  // In a version 1 file the joint names come last, so the final byte is a terminator and the
  // parser would have to read past the buffer to find another.
  avatar1_files::Bytes bytes = avatar1_files::writeMesh(quad(1, 1)).bytes;
  bytes.back() = 'x';  // the last joint name loses its zero
  EXPECT_EQ(ParseMeshAsset(std::move(bytes), 5), nullptr);
}

// 0x80000001 is 2147483649 unsigned and -2147483647 as a signed 32-bit value, the number the log
// shows. A signed comparison against 256 alone would let it through.
TEST(MeshFormat, ABlendShapeCountWithTheTopBitSetIsTooMany) {
  MeshFile mesh = quad(2);
  mesh.blendShapeCountOverride = 0x80000001ll;
  avatar1_test::LogCapture log;
  EXPECT_EQ(parse(mesh), nullptr);
  EXPECT_EQ(log.all(), std::vector<std::string>{
                           "kyx_avatarmeshasset::[Mesh Load] - Failed on too many blendshapes: -2147483647 - MAX: 256"});
}

TEST(CombinedMesh, AnswersItsOwnNamesAndSubmeshes) {
  CombinedMeshParts parts;
  parts.sourceMeshIds = {1, 2};
  parts.vertices.resize(2);
  parts.indices = {0, 1, 1};
  parts.blendShapeNames = {"a", "b", "c"};
  parts.blendShapeVertices.resize(6);
  parts.submeshCount = 1;
  parts.submeshLastIndices = {2};
  AvatarCombinedMeshAsset asset(std::move(parts), nullptr);
  EXPECT_EQ(asset.blendShapeCount(), 3u);
  EXPECT_STREQ(asset.blendShapeName(1), "b");
  // The combined mesh answers a fixed text here, where a mesh read from a file answers its first
  // shape's name.
  EXPECT_STREQ(asset.blendShapeName(300), "Bad Index");
  EXPECT_EQ(asset.submeshLastIndex(0), 2u);
  // Past the stored ends the answer is the index count, 3, which differs from the stored end of 2.
  EXPECT_EQ(asset.submeshLastIndex(1), 3u);
  EXPECT_EQ(asset.data().vertexCount, 2u);
}

}  // namespace
}  // namespace kyxavatar
