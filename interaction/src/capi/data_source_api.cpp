/*
 * Lets the host create, chain, feed, update and read hand data sources through integer handles.
 * Sources and modifiers share one registry, so a modifier can take another modifier as its input.
 * The host writes a hand into an external source, updates a handle and then reads the joint
 * rotations and root pose back. Values are converted between host and library coordinates on the
 * way in and again on the way out.
 */
#include "capi/guarded.h"
#include "capi/library_state.h"
#include "core/curve_timer.h"
#include "data_source/one_euro_hand_filter.h"
#include "data_source/synthetic_hand.h"
#include "telemetry/telemetry.h"

using tacx::capi::fromHost;
using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::mirrored;
using tacx::capi::state;
using namespace tacx::data_source;

namespace {

// Answers null for a type other than 1 or 2, which the caller turns into kFailed.
std::shared_ptr<IHandDataSource> makeModifier(int32_t type, const std::shared_ptr<IHandDataSource>& source) {
  if (type == 1) return std::make_shared<OneEuroHandFilter>(source, true);
  if (type != 2) return nullptr;
  // Each call builds a separate timer, so the four arguments do not share one object.
  auto timer = [] { return tacx::core::CurveTimer(0.1f, tacx::core::TimeProvider::defaultProvider()); };
  return std::make_shared<SyntheticHand>(source, true, timer(), timer(), timer(), timer());
}

}  // namespace

extern "C" {

int32_t tacx_DataSource_Create(int32_t type) {
  return guarded([&] {
    if (type == 1) return state().dataSources.add(std::make_shared<DummyHandSource>());
    if (type == 2) return state().dataSources.add(std::make_shared<ExternalHandSource>());
    // Type 0 answers kFailed, while any other unknown type, 3 for example, answers -2.
    return type == 0 ? kFailed : -2;
  });
}

int32_t tacx_DataModifier_Create(int32_t type, int32_t sourceHandle) {
  return guarded([&] {
    auto source = state().dataSources.find(sourceHandle);
    // The source is checked before the type, so a call that is wrong in both answers -3 and not
    // kFailed.
    if (!source) return -3;
    auto modifier = makeModifier(type, source);
    if (!modifier) return kFailed;
    int32_t handle = state().dataSources.add(std::move(modifier));
    tacx::telemetry::recordFeatureEvent(tacx::telemetry::kInitializedEvent, "hand_filter_oneeuro");
    return handle;
  });
}

int32_t tacx_DataSource_Destroy(int32_t handle) {
  // Drops the registry's reference only; an object that is still held elsewhere through a shared
  // pointer lives on without a handle.
  return guarded([&] { return state().dataSources.remove(handle) ? kOk : kFailed; });
}

int32_t tacx_DataSource_Update(int32_t handle) {
  return guarded([&] {
    auto source = state().dataSources.find(handle);
    if (!source) return kFailed;
    source->update();
    return kOk;
  });
}

int32_t tacx_DataSource_GetData(int32_t handle, tacx_HandData* out) {
  auto source = state().dataSources.find(handle);
  if (!source || !out) return kFailed;
  const tacx::data::HandData& data = source->data();
  for (int i = 0; i < tacx::data::kHandJointCount; ++i) {
    // Joints past the end of a shorter rotation list are reported as identity, so the host's
    // record is filled completely either way.
    KYX::Quaternion q = i < static_cast<int>(data.jointRotations.size()) ? data.jointRotations[i]
                                                                          : KYX::Quaternion::identity();
    q = mirrored(q);
    out->jointRotations[i][0] = q.x;
    out->jointRotations[i][1] = q.y;
    out->jointRotations[i][2] = q.z;
    out->jointRotations[i][3] = q.w;
  }
  out->rootPose = tacx::capi::toHost(data.rootPose);
  return kOk;
}

int32_t tacx_ExternalHandSource_SetData(int32_t handle, const tacx_HandData* record) {
  if (!record) return kFailed;
  return guarded([&] {
    auto source = state().dataSources.findAs<ExternalHandSource>(handle);
    if (!source) return kFailed;
    tacx::data::HandData hand(tacx::data::kHandJointCount);
    hand.rootPose = fromHost(record->rootPose);
    for (int i = 0; i < tacx::data::kHandJointCount; ++i) {
      const float* q = record->jointRotations[i];
      hand.jointRotations[i] = mirrored({q[0], q[1], q[2], q[3]});
    }
    source->setData(hand);
    return kOk;
  });
}

int32_t tacx_DataSource_SetAttributeFloat(int32_t handle, int32_t attribute, float value) {
  return guarded([&] {
    auto source = state().dataSources.find(handle);
    if (!source) return kFailed;
    // Results 0, 1 and 2 all count as success; a negative or larger one becomes kFailed.
    int32_t result = source->setAttribute(attribute, value);
    return result >= 0 && result <= 2 ? kOk : kFailed;
  });
}

}  // extern "C"
