/*
 * Assembles the buffers with FlatBufferBuilder's low-level table calls instead of generated schema
 * code, which is what lets a test omit a field or use an arbitrary kind. Each kind method writes
 * its strings and vectors, then its table, and passes the table's offset to entry, which wraps it
 * with the kind number and remembers the result. Calls chain on one writer, and finish comes last,
 * gathering the remembered entries under the root table.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

// Writes ".rig" procedural-joint buffers field by field, so that tests can also leave out
// required fields and give unknown kinds.
namespace rig_buffers {

// AddStruct copies these three floats into the table as raw bytes, so their order and packing are
// the wire format.
struct Axis {
  float x, y, z;
};

class RigWriter {
 public:
  static constexpr std::uint8_t kTwistTransfer = 1;
  static constexpr std::uint8_t kTwistDistribution = 2;
  static constexpr std::uint8_t kRotationBlend = 3;

  // Absent names are left out of the table.
  RigWriter& twistTransfer(std::optional<std::string> source, std::optional<std::string> target,
                           std::optional<Axis> axis) {
    // Strings have to exist before StartTable, since the builder does not allow one object to be
    // built inside another.
    const auto s = text(source);
    const auto t = text(target);
    const auto start = fbb_.StartTable();
    addText(0, s);
    addText(1, t);
    if (axis) fbb_.AddStruct(field(2), &*axis);
    return entry(kTwistTransfer, fbb_.EndTable(start));
  }
  RigWriter& twistDistribution(std::string driver, std::optional<Axis> axis,
                               std::optional<std::vector<std::string>> twistJoints) {
    const auto d = fbb_.CreateString(driver);
    // Stays a null offset when no list is given. An empty list still creates a vector, so "absent"
    // and "present but empty" give different buffers.
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>> joints;
    if (twistJoints) joints = fbb_.CreateVectorOfStrings(*twistJoints);
    const auto start = fbb_.StartTable();
    fbb_.AddOffset(field(0), d);
    if (axis) fbb_.AddStruct(field(1), &*axis);
    if (twistJoints) fbb_.AddOffset(field(2), joints);
    return entry(kTwistDistribution, fbb_.EndTable(start));
  }
  RigWriter& rotationBlend(std::string first, std::string driven, std::string second, std::optional<float> weight) {
    const auto a = fbb_.CreateString(first);
    const auto b = fbb_.CreateString(driven);
    const auto c = fbb_.CreateString(second);
    const auto start = fbb_.StartTable();
    fbb_.AddOffset(field(0), a);
    fbb_.AddOffset(field(1), b);
    fbb_.AddOffset(field(2), c);
    // AddElement leaves out a value equal to its default. With -1 as the default, a weight of 0 is
    // really stored; only a weight of -1 would vanish.
    if (weight) fbb_.AddElement<float>(field(3), *weight, -1.0f);
    return entry(kRotationBlend, fbb_.EndTable(start));
  }
  // An entry of any union type, with no kind table.
  RigWriter& bareEntry(std::uint8_t type) { return entry(type, 0); }

  // The buffer; without any entry call, the root has no entries field.
  std::vector<std::uint8_t> finish() {
    flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<void>>> list;
    // The vector must be complete before the root table is started.
    if (!entries_.empty()) list = fbb_.CreateVector(entries_);
    const auto start = fbb_.StartTable();
    if (!entries_.empty()) fbb_.AddOffset(field(0), list);
    fbb_.Finish(flatbuffers::Offset<void>(fbb_.EndTable(start)));
    return {fbb_.GetBufferPointer(), fbb_.GetBufferPointer() + fbb_.GetSize()};
  }

 private:
  // A vtable opens with two 16-bit sizes, followed by one 16-bit slot per field: field 0 is at 4,
  // field 2 at 8.
  static flatbuffers::voffset_t field(int id) { return static_cast<flatbuffers::voffset_t>(4 + 2 * id); }
  flatbuffers::Offset<flatbuffers::String> text(const std::optional<std::string>& value) {
    return value ? fbb_.CreateString(*value) : flatbuffers::Offset<flatbuffers::String>();
  }
  void addText(int id, flatbuffers::Offset<flatbuffers::String> value) {
    if (!value.IsNull()) fbb_.AddOffset(field(id), value);
  }
  RigWriter& entry(std::uint8_t type, flatbuffers::uoffset_t table) {
    const auto start = fbb_.StartTable();
    // Kind 0 equals the default, so it is not stored and reads back as 0.
    fbb_.AddElement<std::uint8_t>(field(0), type, 0);
    if (table != 0) fbb_.AddOffset(field(1), flatbuffers::Offset<void>(table));
    entries_.push_back(flatbuffers::Offset<void>(fbb_.EndTable(start)));
    return *this;
  }

  flatbuffers::FlatBufferBuilder fbb_;
  // Offsets into fbb_, meaningless outside this builder.
  std::vector<flatbuffers::Offset<void>> entries_;
};

}  // namespace rig_buffers
