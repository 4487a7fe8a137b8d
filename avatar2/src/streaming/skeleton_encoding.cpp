/*
 * Turns a serialized stream encoding into tables that answer, by joint or channel name, how a
 * value is packed at each level of detail. The loader verifies the buffer and its schema version
 * before it builds the definition, whose constructor copies the entries out, so the buffer is not
 * needed afterwards. Several names can share one entry through an index from name to table
 * position. Unknown mode values are logged and replaced and do not fail the load.
 */
#include "streaming/skeleton_encoding.h"

#include <string>
#include <unordered_map>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "core/profiling/source_log.h"
#include "streaming/stream_encoding_generated.h"
#include "core/names/fnv1a.h"

namespace avatar::streaming {

// The source stem these messages are reported under.
constexpr const char* kLogSource = "SkeletonEncoding";

namespace {

// Together with std::equal_to<> this lets find() take a string_view without building a
// std::string. Stored keys convert to string_view here too, so a key and a lookup of the same text
// hash alike.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return names::detail::fnv1a(name); }
};
using NameIndex = std::unordered_map<std::string, std::int32_t, NameHash, std::equal_to<>>;

// The highest version accepted, not the only one: 0 loads as well.
constexpr std::int32_t kSchemaVersion = 1;
// Limits on table nesting and table count, past which the verifier refuses the buffer.
constexpr std::uint32_t kMaxDepth = 64;
constexpr std::uint32_t kMaxTables = 1000000;

// Takes 0 to 4; other values, 5 and 6 included, become Half3, so the entry still loads and the
// joint is still sent.
PackVector toPackVector(std::int8_t value) {
  if (value >= 0 && value <= 4) return static_cast<PackVector>(value);
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Unrecognized PackVector value %d", value);
  return PackVector::Half3;
}

// The test for negatives must come before the cast: -1 would turn into 255 in the enum's unsigned
// type.
PackQuat toPackQuat(std::int8_t value) {
  if (value >= 0 && value <= 7) return static_cast<PackQuat>(value);
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Unrecognized PackQuat value %d", value);
  return PackQuat::SmallestThree20;
}

PackFloat toPackFloat(std::int8_t value) {
  if (value >= 0 && value <= 4) return static_cast<PackFloat>(value);
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Unrecognized PackFloat value %d", value);
  return PackFloat::Half;
}

// Guards the indexing of the per-level arrays; a level of 4 makes the callers skip that item and
// keep the rest of the entry.
bool isKnownLod(std::int8_t lod) {
  if (lod >= 0 && lod < kNumRecordingLods) return true;
  KYX_LOG_AS(logger::Level::Critical, kLogSource, "Unrecognized StreamLOD value %d", lod);
  return false;
}

// An absent vector reads as zero, and w is 0 either way.
glm::vec4 toVector(const fb::Vec3* vector) {
  return vector != nullptr ? glm::vec4(vector->x(), vector->y(), vector->z(), 0.0f) : glm::vec4(0.0f);
}

// The first entry that lists a name keeps it.
void addNames(NameIndex& index, const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* names,
              std::int32_t entry) {
  // An entry without names keeps its place in the table, but no lookup reaches it.
  if (names == nullptr) return;
  for (const auto* name : *names) index.try_emplace(name->str(), entry);
}

class SkeletonEncodingDef final : public ISkeletonEncodingDef {
 public:
  explicit SkeletonEncodingDef(const fb::StreamEncoding& root) {
    if (const auto* joints = root.joints()) {
      joints_.reserve(joints->size());
      for (const auto* joint : *joints) addJoint(*joint);
    }
    if (const auto* params = root.params()) {
      params_.reserve(params->size());
      for (const auto* param : *params) addParam(*param);
    }
  }

  JointEncoding getJointEncoding(std::string_view jointName) const override {
    const auto found = jointIndex_.find(jointName);
    if (found != jointIndex_.end()) return joints_[static_cast<std::size_t>(found->second)];
    // The precision argument is needed because a string_view need not end in a null character.
    KYX_LOG_AS(logger::Level::Info, kLogSource, "Failed to find encoding information for joint name: %.*s",
            static_cast<int>(jointName.size()), jointName.data());
    return {};
  }

  ParameterEncoding getParameterEncoding(std::string_view channelName) const override {
    const auto found = paramIndex_.find(channelName);
    if (found != paramIndex_.end()) return params_[static_cast<std::size_t>(found->second)];
    KYX_LOG_AS(logger::Level::Info, kLogSource, "Failed to find encoding information for parameter name: %.*s",
            static_cast<int>(channelName.size()), channelName.data());
    return {};
  }

 private:
  void addJoint(const fb::JointStreamEncoding& entry) {
    JointEncoding encoding;
    encoding.twistAxis = toVector(entry.twistAxis());
    encoding.referenceTranslation = toVector(entry.referenceTranslation());
    if (const auto* lods = entry.lods()) {
      for (const auto* lod : *lods) {
        if (!isKnownLod(lod->lod())) continue;
        auto& modes = encoding.modes[static_cast<std::size_t>(lod->lod())];
        // Levels the entry does not list stay None: with only 0 and 2 listed, 1 and 3 send
        // nothing. If a level is listed twice the last one wins, unlike names, where the first
        // does.
        modes = {};
        modes.translation = toPackVector(lod->translation());
        modes.rotation = toPackQuat(lod->rotation());
        modes.scale = toPackVector(lod->scale());
      }
    }
    // Taken before push_back, so it is the position the new entry is about to get. Entries are
    // never removed, which keeps stored positions valid.
    const auto index = static_cast<std::int32_t>(joints_.size());
    joints_.push_back(encoding);
    addNames(jointIndex_, entry.jointNames(), index);
  }

  void addParam(const fb::ParamStreamEncoding& entry) {
    // The braces matter: without them the array's enums would start with indeterminate values, not
    // None.
    ParameterEncoding modes{};
    if (const auto* lods = entry.lods()) {
      for (const auto* lod : *lods) {
        if (isKnownLod(lod->lod())) modes[static_cast<std::size_t>(lod->lod())] = toPackFloat(lod->pack());
      }
    }
    const auto index = static_cast<std::int32_t>(params_.size());
    params_.push_back(modes);
    addNames(paramIndex_, entry.paramNames(), index);
  }

  std::vector<JointEncoding> joints_;
  std::vector<ParameterEncoding> params_;
  NameIndex jointIndex_;
  NameIndex paramIndex_;
};

}  // namespace

std::unique_ptr<ISkeletonEncodingDef> loadSkeletonEncodingDef(const std::uint8_t* data, std::size_t size) {
  // A FlatBuffer starts with a 4-byte offset to its root table, so anything shorter cannot hold
  // one.
  if (data == nullptr || size < 4) return nullptr;
  flatbuffers::Verifier verifier(data, size, kMaxDepth, kMaxTables);
  // Must precede GetRoot, whose accessors do not check bounds. The null argument means no file
  // identifier is required.
  if (!verifier.VerifyBuffer<fb::StreamEncoding>(nullptr)) return nullptr;
  const auto* root = flatbuffers::GetRoot<fb::StreamEncoding>(data);
  const auto* version = root->version();
  if (version == nullptr) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Stream Encoding missing version table.");
    return nullptr;
  }
  // The accessor returns a default for an absent field, so presence is asked of the table itself.
  // Generated types derive privately from flatbuffers::Table, hence the cast.
  const bool hasVersion =
      reinterpret_cast<const flatbuffers::Table*>(version)->CheckField(fb::SchemaVersion::VT_VERSION);
  const std::int32_t number = hasVersion ? version->version() : -1;
  // Versions 0 and 1 pass and 2 is refused; an absent number is reported as -1.
  if (!hasVersion || number < 0 || number > kSchemaVersion) {
    KYX_LOG_AS(logger::Level::Critical, kLogSource, "Unsupported schema version. Expected %d got %d.", kSchemaVersion, number);
    return nullptr;
  }
  return std::make_unique<SkeletonEncodingDef>(*root);
}

}  // namespace avatar::streaming
