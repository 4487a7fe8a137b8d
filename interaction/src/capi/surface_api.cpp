/*
 * Lets a C host create, move, resize and drop planes, boxes, clipped planes and box proximity
 * fields through handles. Three registries are used: planes and boxes share one, while clipped
 * planes and proximity fields have their own, so a handle is only meaningful to the calls for its
 * registry. Positions and poses are mirrored on the way in, and sizes pass unchanged because an
 * extent has no direction.
 */
#include <algorithm>
#include <vector>

#include "capi/guarded.h"
#include "capi/library_state.h"
#include "interaction/surface/clipped_plane_surface.h"
#include "interaction/surface/pointable_axis_aligned_box.h"
#include "interaction/surface/pointable_plane.h"

using tacx::capi::fromHost;
using tacx::capi::guarded;
using tacx::capi::kFailed;
using tacx::capi::kOk;
using tacx::capi::sizeFromHost;
using tacx::capi::state;
using tacx::interaction::proximity_field::BoxProximityField;
using tacx::interaction::surface::ClippedPlaneSurface;
using tacx::interaction::surface::PlaneSize;
using tacx::interaction::surface::PointableAxisAlignedBox;
using tacx::interaction::surface::PointablePlane;

namespace {

// A null pose means the identity, which needs no mirroring.
KYX::Pose poseOrIdentity(const tacx_Pose* pose) { return pose ? fromHost(*pose) : KYX::Pose{}; }

// Returns kOk once the box is found, whatever f does, so optional arguments that are all null
// count as a successful no-op.
template <class F>
int32_t withBox(int32_t handle, F f) {
  auto box = state().pointableSurfaces.findAs<PointableAxisAlignedBox>(handle);
  if (!box) return kFailed;
  f(*box);
  return kOk;
}

}  // namespace

extern "C" {

int32_t tacx_PointablePlane_Create(const tacx_Pose* pose, const tacx_PlaneSize* size) {
  return guarded([&] {
    // A null size falls back to the defaults of PlaneSize instead of failing.
    PlaneSize planeSize = size ? PlaneSize{size->x, size->y} : PlaneSize{};
    return state().pointableSurfaces.add(std::make_shared<PointablePlane>(poseOrIdentity(pose), planeSize));
  });
}

int32_t tacx_PointablePlane_GetNormal(int32_t handle, tacx_Vector3* normal) {
  auto plane = state().pointableSurfaces.findAs<PointablePlane>(handle);
  if (!plane || !normal) return kFailed;
  *normal = tacx::capi::toHost(plane->getNormal());
  return kOk;
}

int32_t tacx_PointablePlane_SetSize(int32_t handle, const tacx_PlaneSize* size) {
  auto plane = state().pointableSurfaces.findAs<PointablePlane>(handle);
  if (!plane || !size) return kFailed;
  plane->setSize({size->x, size->y});
  return kOk;
}

// Looks up a PointablePlane only; boxes are placed through their bounds or centroid calls.
int32_t tacx_PointableSurface_SetPose(int32_t handle, const tacx_Pose* pose) {
  auto plane = state().pointableSurfaces.findAs<PointablePlane>(handle);
  if (!plane || !pose) return kFailed;
  plane->setPose(fromHost(*pose));
  return kOk;
}

// Removal drops the registry's reference. The surface itself lives on while another shared
// pointer, such as one handed to an interactable, still holds it.
int32_t tacx_PointableSurface_Destroy(int32_t handle) {
  return guarded([&] { return state().pointableSurfaces.remove(handle) ? kOk : kFailed; });
}

int32_t tacx_PointableAxisAlignedBox_Create(const tacx_Vector3* centroid, const tacx_Vector3* size) {
  return guarded([&] {
    KYX::Vector3 center = centroid ? fromHost(*centroid) : KYX::Vector3{};
    KYX::Vector3 extent = size ? sizeFromHost(*size) : KYX::Vector3{};
    return state().pointableSurfaces.add(std::make_shared<PointableAxisAlignedBox>(center, extent));
  });
}

int32_t tacx_PointableAxisAlignedBox_SetBounds(int32_t handle, const tacx_Vector3* min, const tacx_Vector3* max) {
  return withBox(handle, [&](PointableAxisAlignedBox& box) {
    if (min && max) {
      // Mirroring negates z and so swaps which corner is lower on that axis. Host corners with z 1
      // and 3 become -1 and -3, and the per-axis min and max below restore the order to -3 and -1.
      KYX::Vector3 a = fromHost(*min), b = fromHost(*max);
      box.setBounds({std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                    {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)});
    } else if (min) {
      box.setMin(fromHost(*min));
    } else if (max) {
      box.setMax(fromHost(*max));
    }
  });
}

int32_t tacx_PointableAxisAlignedBox_SetCentroidAndSize(int32_t handle, const tacx_Vector3* centroid,
                                                        const tacx_Vector3* size) {
  // A null argument leaves that property to the box: both given are set in one call, one given
  // uses its own setter, and none changes nothing.
  return withBox(handle, [&](PointableAxisAlignedBox& box) {
    if (centroid && size) {
      box.setCentroidAndSize(fromHost(*centroid), sizeFromHost(*size));
    } else if (centroid) {
      box.setCentroid(fromHost(*centroid));
    } else if (size) {
      box.setSize(sizeFromHost(*size));
    }
  });
}

int32_t tacx_PointableAxisAlignedBox_SetCentroid(int32_t handle, const tacx_Vector3* centroid) {
  auto box = state().pointableSurfaces.findAs<PointableAxisAlignedBox>(handle);
  if (!box) return kFailed;
  // A missing centroid has its own code, distinct from the kFailed of an unknown handle, which is
  // checked first.
  if (!centroid) return -4;
  box->setCentroid(fromHost(*centroid));
  return kOk;
}

int32_t tacx_ClippedPlaneSurface_Create(const tacx_Pose* pose, const tacx_ClipBox* clipBoxes, int32_t count) {
  // A null clipBoxes is accepted when count is 0. Rejecting negative counts here also keeps the
  // cast to size_t in the reserve below from turning into a huge number.
  if (!pose || count < 0 || (count > 0 && !clipBoxes)) return kFailed;
  return guarded([&] {
    // The host gives no size for this plane, so it is fixed at 100 by 100. The same plane object
    // is passed to the patch and to each clip box.
    auto plane = std::make_shared<PointablePlane>(fromHost(*pose), PlaneSize{100, 100});
    std::vector<ClippedPlaneSurface::ClipBox> boxes;
    boxes.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const tacx_ClipBox& b = clipBoxes[i];
      // The box centre is mirrored like any position, while its three sizes are copied as they
      // are.
      boxes.push_back({plane, fromHost(tacx_Vector3{b.px, b.py, b.pz}), {b.sx, b.sy, b.sz}});
    }
    return state().surfacePatches.add(std::make_shared<ClippedPlaneSurface>(plane, std::move(boxes)));
  });
}

int32_t tacx_ClippedPlaneSurface_SetPose(int32_t handle, const tacx_Pose* pose) {
  auto patch = state().surfacePatches.findAs<ClippedPlaneSurface>(handle);
  if (!patch || !pose) return kFailed;
  // Moves the plane that the clip boxes were also given at creation; the boxes themselves are not
  // touched here.
  patch->plane().setPose(fromHost(*pose));
  return kOk;
}

int32_t tacx_SurfacePatch_Destroy(int32_t handle) {
  return guarded([&] { return state().surfacePatches.remove(handle) ? kOk : kFailed; });
}

// Pose and size are both required, unlike in the plane and box create calls, which have defaults.
int32_t tacx_BoxProximityField_Create(const tacx_Pose* pose, const tacx_Vector3* size) {
  if (!pose || !size) return kFailed;
  return guarded([&] {
    return state().proximityFields.add(std::make_shared<BoxProximityField>(fromHost(*pose), sizeFromHost(*size)));
  });
}

int32_t tacx_BoxProximityField_SetPose(int32_t handle, const tacx_Pose* pose) {
  auto field = state().proximityFields.findAs<BoxProximityField>(handle);
  if (!field || !pose) return kFailed;
  field->setPose(fromHost(*pose));
  return kOk;
}

int32_t tacx_BoxProximityField_SetSize(int32_t handle, const tacx_Vector3* size) {
  auto field = state().proximityFields.findAs<BoxProximityField>(handle);
  if (!field || !size) return kFailed;
  field->setSize(sizeFromHost(*size));
  return kOk;
}

int32_t tacx_ProximityField_Destroy(int32_t handle) {
  return guarded([&] { return state().proximityFields.remove(handle) ? kOk : kFailed; });
}

}  // extern "C"
