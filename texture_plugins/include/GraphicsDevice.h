/* The part of a Direct3D 11 device that the tiled texture plug-ins use: 2-D textures
   with initial data, shader-resource views and sampler states, all reference
   counted. Objects are records whose first member points at their function table,
   so C and C++ hosts can implement them. Results are 0 for success, negative for
   failure. */
#ifndef GRAPHICS_DEVICE_H
#define GRAPHICS_DEVICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct GfxObject GfxObject;

/* A reference-counted object (texture, view or sampler state). */
typedef struct GfxObjectFunctions {
  uint32_t (*addRef)(GfxObject* object);   /* the new count */
  uint32_t (*release)(GfxObject* object);  /* the new count; 0 frees the object */
} GfxObjectFunctions;

struct GfxObject {
  const GfxObjectFunctions* functions;
};

#define GFX_FORMAT_R8G8B8A8_UNORM 28
#define GFX_USAGE_DEFAULT 0
#define GFX_BIND_SHADER_RESOURCE 8
#define GFX_SRV_DIMENSION_TEXTURE2D 4
#define GFX_FILTER_MIN_MAG_LINEAR_MIP_POINT 0x14
#define GFX_FILTER_MIN_MAG_MIP_LINEAR 0x15
#define GFX_FILTER_ANISOTROPIC 0x55
#define GFX_ADDRESS_WRAP 1
#define GFX_COMPARISON_ALWAYS 8

typedef struct GfxTexture2DDesc {
  uint32_t width;
  uint32_t height;
  uint32_t mipLevels;
  uint32_t arraySize;
  uint32_t format;
  uint32_t sampleCount;
  uint32_t sampleQuality;
  uint32_t usage;
  uint32_t bindFlags;
  uint32_t cpuAccessFlags;
  uint32_t miscFlags;
} GfxTexture2DDesc;

/* Initial contents of one subresource. */
typedef struct GfxSubresourceData {
  const void* data;
  uint32_t rowPitch;    /* bytes from one row to the next */
  uint32_t slicePitch;  /* bytes from one depth slice to the next */
} GfxSubresourceData;

typedef struct GfxShaderResourceViewDesc {
  uint32_t format;
  uint32_t viewDimension;
  uint32_t mostDetailedMip;
  uint32_t mipLevels;  /* (uint32_t)-1: every level from the most detailed one */
} GfxShaderResourceViewDesc;

typedef struct GfxSamplerDesc {
  uint32_t filter;
  uint32_t addressU;
  uint32_t addressV;
  uint32_t addressW;
  float mipLodBias;
  uint32_t maxAnisotropy;
  uint32_t comparisonFunc;
  float borderColor[4];
  float minLod;
  float maxLod;
} GfxSamplerDesc;

typedef struct GfxDevice GfxDevice;

typedef struct GfxDeviceFunctions {
  int32_t (*createTexture2D)(GfxDevice* device, const GfxTexture2DDesc* desc, const GfxSubresourceData* initialData,
                             GfxObject** texture);
  int32_t (*createShaderResourceView)(GfxDevice* device, GfxObject* resource, const GfxShaderResourceViewDesc* desc,
                                      GfxObject** view);
  int32_t (*createSamplerState)(GfxDevice* device, const GfxSamplerDesc* desc, GfxObject** sampler);
} GfxDeviceFunctions;

struct GfxDevice {
  const GfxDeviceFunctions* functions;
};

#ifdef __cplusplus
}
#endif

#endif
