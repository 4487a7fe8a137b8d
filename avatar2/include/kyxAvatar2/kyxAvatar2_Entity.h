#ifndef KYXAVATAR2_ENTITY_H
#define KYXAVATAR2_ENTITY_H

/* Avatar entities: creation by feature bits, filters, status, poses and roots. */

#include "kyxAvatar2/kyxAvatar2_Export.h"
#include "kyxAvatar2/kyxAvatar2_Types.h"
#include "kyxAvatar2/kyxAvatar2_Values.h"

/* 0 is never issued; valid ids run from 1 to 2147483647. */
typedef int32_t kyxAvatar2EntityId;

/* What an entity can do, chosen at creation. All other bits are ignored. */
typedef uint32_t kyxAvatar2EntityFeatures;
enum {
  kyxAvatar2EntityFeature_Rendering_Prims = 0x2,
  kyxAvatar2EntityFeature_Rendering_SkinningMatrices = 0x4,
  kyxAvatar2EntityFeature_Animation = 0x10,
  kyxAvatar2EntityFeature_LoadDefaultModel = 0x20,
  kyxAvatar2EntityFeature_DefaultAnimationPackages = 0x40,
  kyxAvatar2EntityFeatures_AnalyticIk = 0x80,
  kyxAvatar2EntityFeature_LegacyFaceBehaviors = 0x100,
  kyxAvatar2EntityFeature_ControllerModels = 0x200,
  kyxAvatar2EntityFeature_ReproportionHands = 0x400,
  kyxAvatar2EntityFeature_ConstraintSolverOption = 0x800,
  kyxAvatar2EntityFeature_Events = 0x1000,
  kyxAvatar2EntityFeatures_BehaviorSystem = 0x2000,
  kyxAvatar2EntityFeature_RuntimeRig = 0x4000
};

/* Below 3. */
typedef uint32_t kyxAvatar2EntityQuality;
enum { kyxAvatar2EntityQuality_Standard = 0 };

/* Read only during kyxAvatar2Entity_Create. The five filters become the entity's
 * initial filter values; the eight further words are carried unchanged. */
typedef struct kyxAvatar2EntityCreateInfo {
  uint32_t features;
  uint32_t lodFlags;
  uint32_t manifestationFlags;
  uint32_t viewFlags;
  uint32_t subMeshInclusionFlags;
  uint32_t quality;
  uint32_t reserved[8];
} kyxAvatar2EntityCreateInfo;

#endif
