/*
 * Picks the function that writes a graph value into the host's record for it:
 * findHostValueConverter compares the type with the two it knows, quaternion and transform, and
 * returns a converter that lives as long as the program.
 */
#include "behavior/host_value_converters.h"

#include "behavior/data_type.h"
#include "behavior/value_types.h"
#include "kyxAvatar2TrackingRecords.h"
#include "entities/render/render_math.h"

namespace avatar {
namespace {

// Both pointers are untyped: value must point at a Quat and host at room for a kyxAvatar2Quatf.
constexpr HostValueConverter kQuaternion{HostValueConverter::kQuaternion, [](const void* value, void* host) {
                                           const auto& rotation = *static_cast<const behavior::Quat*>(value);
                                           *static_cast<kyxAvatar2Quatf*>(host) = {rotation.x, rotation.y, rotation.z,
                                                                                   rotation.w};
                                         }};
constexpr HostValueConverter kTransform{HostValueConverter::kTransform, [](const void* value, void* host) {
                                          *static_cast<kyxAvatar2Transform*>(host) =
                                              math::toHostTransform(*static_cast<const math::Transform*>(value));
                                        }};

}  // namespace

// Types are told apart by the address of their descriptor, so the argument has to be the one
// dataTypeOf gives.
const HostValueConverter* findHostValueConverter(const behavior::DataType* type) {
  if (type == nullptr) return nullptr;
  if (type == behavior::dataTypeOf<behavior::Quat>) return &kQuaternion;
  if (type == behavior::dataTypeOf<math::Transform>) return &kTransform;
  return nullptr;
}

}  // namespace avatar
