// The default model with one accessor declaring half its elements: every load ends
// with an answer, and no copy writes past a destination sized for the item's vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <memory>

#include "assets/asset_id_source.h"
#include "assets/gltf/gltf_item_collection.h"
#include "assets/gltf/gltf_mesh_primitive_item.h"
#include "assets/gltf/gltf_material_item.h"
#include "built_paths.h"
#include "glb_accessor_edit.h"

namespace {

using asset::AssetError;
using asset::AssetResult;

// A file that cannot be opened gives an empty vector, not an error.
std::vector<std::uint8_t> defaultModel() {
  std::ifstream file(testkit::builtPath(DEFAULT_MODEL), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A destination of count elements of stride bytes, followed by guard words that no
// copy of count elements may touch.
class Guarded {
 public:
  // Sizes are kept in 32-bit words, so count * stride must be a multiple of 4: 324 elements of 12
  // bytes make 972 words, with 64 guard words after them. The product is formed in size_t so that
  // it cannot wrap at 32 bits. used_ must stay declared before words_, whose initialiser reads it.
  Guarded(std::uint32_t count, std::uint32_t stride) : used_(std::size_t{count} * stride / 4), words_(used_ + 64, 0) {
    std::fill(words_.begin() + static_cast<std::ptrdiff_t>(used_), words_.end(), kGuard);
  }
  template <typename T>
  T* as() {
    return reinterpret_cast<T*>(words_.data());
  }
  // In bytes and without the guard, which is the capacity the morph copies are told.
  std::uint32_t size() const { return static_cast<std::uint32_t>(used_ * 4); }
  // Notices a write that changes one of the 64 words, 256 bytes, just past the usable part.
  bool intact() const {
    return std::all_of(words_.begin() + static_cast<std::ptrdiff_t>(used_), words_.end(),
                       [](std::uint32_t w) { return w == kGuard; });
  }

 private:
  static constexpr std::uint32_t kGuard = 0xA5C3E1F7u;
  std::size_t used_;
  std::vector<std::uint32_t> words_;
};

// A primitive may lack an attribute, so DataNotAvailable counts as an answer; another error fails
// the test.
void expectAnswer(const AssetResult& result, const char* what) {
  EXPECT_TRUE(result.isOk() || result.error == AssetError::DataNotAvailable) << what;
}

// Copies every attribute and morph delta of the primitive into destinations sized for
// its vertex count.
void expectCopiesStayInside(const asset::GltfMeshPrimitiveItem& primitive) {
  const auto& vertices = *primitive.vertexBuffer();
  const std::uint32_t n = vertices.vertexCount();
  // Member pointers let one loop drive the float copies. Each stride is the tightly packed element
  // size, such as 12 for three floats, so there is no padding to hide an overrun.
  struct FloatCopy {
    const char* name;
    AssetResult (asset::VertexBufferItem::*copy)(float*, std::uint32_t) const;
    std::uint32_t stride;
  };
  for (const FloatCopy& c : {FloatCopy{"positions", &asset::VertexBufferItem::copyPositions, 12},
                             FloatCopy{"normals", &asset::VertexBufferItem::copyNormals, 12},
                             FloatCopy{"tangents", &asset::VertexBufferItem::copyTangents, 16},
                             FloatCopy{"colours", &asset::VertexBufferItem::copyColors, 16},
                             FloatCopy{"ORMT colours", &asset::VertexBufferItem::copyColorsORMT, 16},
                             FloatCopy{"texture coordinates", &asset::VertexBufferItem::copyTexCoord0, 8},
                             FloatCopy{"joint weights", &asset::VertexBufferItem::copyJointWeights, 16}}) {
    // A fresh destination for each copy ties a damaged guard to one attribute. These copies
    // receive a stride but no capacity, so the guard is what shows that they stopped at n
    // elements.
    Guarded out(n, c.stride);
    expectAnswer((vertices.*c.copy)(out.as<float>(), c.stride), c.name);
    EXPECT_TRUE(out.intact()) << c.name;
  }
  // Eight bytes hold four 16-bit joint indices.
  Guarded joints(n, 8);
  expectAnswer(vertices.copyJointIndices(joints.as<std::uint16_t>(), 8), "joint indices");
  EXPECT_TRUE(joints.intact()) << "joint indices";
  const auto& morphs = primitive.morphTargetBuffer();
  // A primitive without morph targets has a null buffer, and there is nothing more to copy.
  if (!morphs) return;
  using DeltaCopy = AssetResult (asset::MorphTargetBufferItem::*)(std::int32_t, float*, std::uint32_t, std::uint32_t) const;
  for (std::uint32_t t = 0; t < morphs->targetCount(); ++t) {
    for (DeltaCopy copy : {&asset::MorphTargetBufferItem::copyPositionDeltas,
                           &asset::MorphTargetBufferItem::copyNormalDeltas,
                           &asset::MorphTargetBufferItem::copyTangentDeltas}) {
      Guarded out(n, 12);
      const AssetResult result = (*morphs.*copy)(static_cast<std::int32_t>(t), out.as<float>(), out.size(), 12);
      EXPECT_TRUE(result.isOk() || result.error == AssetError::DataNotAvailable) << "target " << t;
      EXPECT_TRUE(out.intact()) << "target " << t;
    }
  }
}

// Serves both the parameterised test and the single TEST_F below, which has no parameter. For that
// reason load takes its edit as an argument instead of calling GetParam.
class ShortenedAccessor : public ::testing::TestWithParam<gltf_test::PrimitiveAccessor> {
 protected:
  // The default material and the loaded items draw ids from the same counter. The collections are
  // locals of the test bodies, so they let go of their items before TearDown releases the
  // material.
  void SetUp() override { asset::createDefaultMaterial(ids_); }
  void TearDown() override { asset::releaseDefaultMaterial(); }

  // The edited model's collection, or null when the load failed to parse.
  std::shared_ptr<asset::GltfItemCollection> load(const gltf_test::PrimitiveAccessor& edit) {
    // Integer division rounds down: 648 becomes 324, and a count of 1 becomes 0.
    const auto bytes = gltf_test::withAccessorCount(model_, edit.accessor, edit.count / 2);
    return asset::loadGltfItemCollection("default_model.glb", bytes.data(), bytes.size(), false, {1, 1, 1}, &ids_, {});
  }

  const std::vector<std::uint8_t> model_ = defaultModel();
  asset::AssetIdCounter ids_;
};

TEST_P(ShortenedAccessor, LoadsToAnAnswerWithinItsBuffers) {
  const auto collection = load(GetParam());
  if (!collection) return;  // the parse failed: an answer too
  for (const auto& item : collection->getItemsOfType<asset::MeshPrimitiveItem>()) {
    SCOPED_TRACE(item->name());
    expectCopiesStayInside(static_cast<const asset::GltfMeshPrimitiveItem&>(*item));
  }
}

// Runs while the tests are being registered, before a fixture exists, so it reads the model itself
// instead of using model_.
std::vector<gltf_test::PrimitiveAccessor> everyAccessor() { return gltf_test::primitiveAccessors(defaultModel()); }

INSTANTIATE_TEST_SUITE_P(DefaultModel, ShortenedAccessor, ::testing::ValuesIn(everyAccessor()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so
                           // "Body,0 JOINTS_0" becomes "Body_0_JOINTS_0". The names must also stay
                           // unique after the replacement. The cast matters because isalnum is
                           // undefined for negative char values.
                           std::string name = info.param.label;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// The fuzz target's finding: the body's first attribute (JOINTS_0, 648 elements) set
// to 324 makes the body a primitive of 324 vertices, whose 648 quantized positions
// were all decoded into the bounds' buffer of 324.
TEST_F(ShortenedAccessor, JointsOfHalfTheBodyMakeABodyOfHalfTheVertices) {
  const auto accessors = gltf_test::primitiveAccessors(model_);
  // These checks pin the facts the test rests on, so a changed model stops here and not at a
  // puzzling vertex count. The empty check has to come before the first element is read.
  ASSERT_FALSE(accessors.empty());
  ASSERT_EQ(accessors[0].label, "Body,0 JOINTS_0");
  ASSERT_EQ(accessors[0].count, 648);
  const auto collection = load(accessors[0]);
  ASSERT_NE(collection, nullptr);
  const auto body = std::static_pointer_cast<asset::GltfMeshPrimitiveItem>(
      collection->getItemsOfType<asset::MeshPrimitiveItem>().at(0));
  EXPECT_EQ(body->vertexBuffer()->vertexCount(), 324u);
  // The position accessor still declares 648 elements, so an intact guard shows that the copy
  // followed the vertex count of 324.
  Guarded positions(324, 12);
  EXPECT_TRUE(body->vertexBuffer()->copyPositions(positions.as<float>(), 12).isOk());
  EXPECT_TRUE(positions.intact());
}

}  // namespace
