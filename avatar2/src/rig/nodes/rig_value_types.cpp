/*
 * Gives the behavior type registry a descriptor for the references that rig graph ports carry, and
 * teaches it how to turn a reference into something else. A descriptor first gets a copy onto
 * itself, then a conversion that reads through the pointer into a plain value and, if it is
 * writable, one to its read-only twin. The descriptors also land in dataTypeOf, where they can be
 * looked up by C++ type. The plain types must already be in dataTypeOf when the registration runs,
 * because the conversions take their targets from there.
 */
#include "rig/nodes/rig_value_types.h"

#include <string_view>

#include "behavior/data_type.h"
#include "behavior/register_value_type.h"
#include "behavior/value_types.h"
#include "core/math/transform.h"
#include "rig/value_ref.h"

namespace runtime_rig {
namespace {

using avatar::behavior::DataType;
using avatar::behavior::dataTypeOf;

// Returns the descriptor so that the caller can go on adding to it. The registry hands it back as
// const; the cast lets functions be installed on the registered record rather than on the local
// description.
template <typename Record>
DataType* registerReference(std::string_view name) {
  DataType description;
  description.name = avatar::behavior::valueTypeName(name);
  description.size = static_cast<std::int32_t>(sizeof(Record));
  description.alignment = static_cast<std::int32_t>(alignof(void*));
  auto* record = const_cast<DataType*>(avatar::behavior::registerDataType(description));
  // The conversion from a type to itself is its copy. It goes through Record's own assignment, so
  // each member is copied by its own rules and not byte by byte.
  record->addConversion(record, [](const void* from, void* to) {
    *static_cast<Record*>(to) = *static_cast<const Record*>(from);
  });
  dataTypeOf<Record> = record;
  return record;
}

// Float references compare the floats they point at (a NaN equals nothing).
template <typename Record>
DataType* registerFloatReference(std::string_view name) {
  DataType* record = registerReference<Record>(name);
  // Both records must point at a float. Two references to different slots that each hold 0.5
  // compare equal.
  record->equals = [](const void* a, const void* b) {
    return *static_cast<const Record*>(a)->value == *static_cast<const Record*>(b)->value;
  };
  return record;
}

// The referenced value, written into a plain value of the target type.
template <typename Record, typename Plain>
void addValueConversion(DataType* from) {
  // The result is a snapshot taken at conversion time: if the referenced float goes from 1 to 2
  // afterwards, the plain value stays 1. The reference must point at a value.
  from->addConversion(dataTypeOf<Plain>, [](const void* source, void* destination) {
    *static_cast<Plain*>(destination) = Plain(*static_cast<const Record*>(source)->value);
  });
}

// A writable reference as a read-only one: the pointer (and index) travel; the holder
// travels only between unindexed records.
template <typename From, typename To>
void addReadOnlyConversion(DataType* from, const DataType* to) {
  from->addConversion(to, [](const void* source, void* destination) {
    const auto& reference = *static_cast<const From*>(source);
    auto& result = *static_cast<To*>(destination);
    result.value = reference.value;
    // Chosen at compile time by whether To has an index, so From has to be a record of the same
    // kind.
    if constexpr (requires { result.index; }) result.index = reference.index;
    else result.dependency = reference.dependency;
  });
}

// x, y and z of the referenced 4-vector.
template <typename Record>
void addVec3Conversion(DataType* from) {
  // The w component is dropped: a referenced (1, 2, 3, 9) converts to (1, 2, 3).
  from->addConversion(dataTypeOf<avatar::behavior::Vec3f>, [](const void* source, void* destination) {
    const glm::vec4& value = *static_cast<const Record*>(source)->value;
    *static_cast<avatar::behavior::Vec3f*>(destination) = avatar::behavior::Vec3f(value.x, value.y, value.z);
  });
}

}  // namespace

void registerRigGraphValueTypes() {
  using avatar::behavior::Quat;
  using avatar::behavior::Vec4f;
  DataType* transform = registerReference<IndexedValueRef<math::Transform>>("rigGraphTransformRef");
  DataType* constTransform = registerReference<IndexedValueRef<const math::Transform>>("rigGraphConstTransformRef");
  addValueConversion<IndexedValueRef<math::Transform>, math::Transform>(transform);
  addValueConversion<IndexedValueRef<const math::Transform>, math::Transform>(constTransform);
  // Both descriptors must exist by now, since the read-only one is the target of the conversion.
  // None is added the other way, so a const reference does not become writable here.
  addReadOnlyConversion<IndexedValueRef<math::Transform>, IndexedValueRef<const math::Transform>>(transform,
                                                                                                  constTransform);

  DataType* channel = registerFloatReference<IndexedValueRef<float>>("rigGraphChannelRef");
  DataType* constChannel = registerFloatReference<IndexedValueRef<const float>>("rigGraphConstChannelRef");
  addValueConversion<IndexedValueRef<float>, float>(channel);
  addValueConversion<IndexedValueRef<const float>, float>(constChannel);
  addReadOnlyConversion<IndexedValueRef<float>, IndexedValueRef<const float>>(channel, constChannel);

  // A vector reference converts to two plain forms, with and without w. Like the transform and
  // quaternion references it gets no equality here.
  DataType* vec4 = registerReference<ValueRef<glm::vec4>>("rigGraphVec4Ref");
  DataType* constVec4 = registerReference<ValueRef<const glm::vec4>>("rigGraphConstVec4Ref");
  addVec3Conversion<ValueRef<glm::vec4>>(vec4);
  addValueConversion<ValueRef<glm::vec4>, Vec4f>(vec4);
  addVec3Conversion<ValueRef<const glm::vec4>>(constVec4);
  addValueConversion<ValueRef<const glm::vec4>, Vec4f>(constVec4);
  addReadOnlyConversion<ValueRef<glm::vec4>, ValueRef<const glm::vec4>>(vec4, constVec4);

  DataType* quat = registerReference<ValueRef<glm::quat>>("rigGraphQuatRef");
  DataType* constQuat = registerReference<ValueRef<const glm::quat>>("rigGraphConstQuatRef");
  addValueConversion<ValueRef<const glm::quat>, Quat>(constQuat);
  addValueConversion<ValueRef<glm::quat>, Quat>(quat);
  addReadOnlyConversion<ValueRef<glm::quat>, ValueRef<const glm::quat>>(quat, constQuat);

  DataType* floatRef = registerFloatReference<ValueRef<float>>("rigGraphFloatRef");
  DataType* constFloatRef = registerFloatReference<ValueRef<const float>>("rigGraphConstFloatRef");
  addValueConversion<ValueRef<const float>, float>(constFloatRef);
  addValueConversion<ValueRef<float>, float>(floatRef);
  addReadOnlyConversion<ValueRef<float>, ValueRef<const float>>(floatRef, constFloatRef);
}

}  // namespace runtime_rig
