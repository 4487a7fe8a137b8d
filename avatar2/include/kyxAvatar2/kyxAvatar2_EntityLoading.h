#ifndef KYXAVATAR2_ENTITYLOADING_H
#define KYXAVATAR2_ENTITYLOADING_H

/* Loading assets into entities and taking them out again. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What of an asset a load uses, and how its transfers behave. 88 bytes; the offsets are
   part of the interface. */
typedef struct kyxAvatar2EntityLoadSettings {
  uint32_t lodFlags;              /* level-of-detail filter bits; non-zero */
  uint32_t manifestationFlags;    /* non-zero */
  uint32_t viewFlags;             /* non-zero */
  uint32_t subMeshInclusionFlags; /* ANDed into each mesh's own inclusion bits */
  uint32_t quality;               /* a kyxAvatar2EntityQuality, below 3 */
  uint32_t reserved[8];           /* carried unchanged with the load */
  uint32_t specificationTimeoutMs;
  uint32_t specificationLowSpeedTimeSeconds;
  uint32_t specificationLowSpeedLimitBytesPerSecond;
  uint32_t assetTimeoutMs;
  uint32_t assetLowSpeedTimeSeconds;
  uint32_t assetLowSpeedLimitBytesPerSecond;
  uint32_t maxTextureMemoryBytes; /* at least 81920 unless quality is 2 */
  uint32_t numLodsWithMorphs;     /* at most 5 */
  uint32_t padding;
} kyxAvatar2EntityLoadSettings;

/* Both callable at any time, also before start-up. */
KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_DefaultLoadSettings(void);
KYXAVATAR2_API kyxAvatar2EntityLoadSettings kyxAvatar2Entity_MinimumLoadSettings(void);

#ifdef __cplusplus
}
#endif

#endif
