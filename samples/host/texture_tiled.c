/* Tessel and Vitrum: decode one image into tiles on the plug-in's thread and upload
 * a texture and a view per tile to the host's counting device. */
#include <stdio.h>

#include "TiledTexturePlugin.h"
#include "host.h"
#include "texture_host.h"

typedef __typeof__(&UnityPluginLoad) UnityPluginLoad_fn;
typedef __typeof__(&UnityPluginUnload) UnityPluginUnload_fn;
typedef __typeof__(&GetRenderEventFunc) GetRenderEventFunc_fn;
typedef __typeof__(&PrepareTexture) PrepareTexture_fn;
typedef __typeof__(&GetTextureHandle) GetTextureHandle_fn;
typedef __typeof__(&SetTextureToRemove) SetTextureToRemove_fn;
typedef __typeof__(&CheckPNG) CheckPNG_fn;
typedef __typeof__(&CheckGPU) CheckGPU_fn;
typedef __typeof__(&CheckClear) CheckClear_fn;
/* The tile size getters have different names in the two libraries, so they share this type and are
   looked up by the names the caller passes. */
typedef int32_t (*size_getter)(void);

/* Eight tiles, numbered 0 to 7; index 8 is the first outside the grid and is asked for below to
   show what the plug-in answers there. */
enum { kAcross = 4, kDown = 2 };

static int run_tiled_texture(void* library_handle, const char* image, const char* tile_width_name,
                             const char* tile_height_name) {
  HOST_LOOKUP(UnityPluginLoad);
  HOST_LOOKUP(UnityPluginUnload);
  HOST_LOOKUP(GetRenderEventFunc);
  HOST_LOOKUP(PrepareTexture);
  HOST_LOOKUP(GetTextureHandle);
  HOST_LOOKUP(SetTextureToRemove);
  HOST_LOOKUP(CheckPNG);
  HOST_LOOKUP(CheckGPU);
  HOST_LOOKUP(CheckClear);
  size_getter tile_width = NULL;
  size_getter tile_height = NULL;
  void* address = host_symbol(library_handle, tile_width_name);
  /* The address is copied byte by byte because ISO C defines no conversion from an object pointer
     to a function pointer. A missing symbol leaves NULL, which the check below catches. */
  memcpy(&tile_width, &address, sizeof address);
  address = host_symbol(library_handle, tile_height_name);
  memcpy(&tile_height, &address, sizeof address);
  if (!UnityPluginLoad_ || !UnityPluginUnload_ || !GetRenderEventFunc_ || !PrepareTexture_ || !GetTextureHandle_ ||
      !SetTextureToRemove_ || !CheckPNG_ || !CheckGPU_ || !CheckClear_ || !tile_width || !tile_height) {
    return 1;
  }
  if (!image) {
    printf("  cannot write the test image\n");
    return 1;
  }
  UnityPluginLoad_(texture_host_engine(ENGINE_RENDERER_D3D11));
  texture_host_device_event(ENGINE_DEVICE_EVENT_INITIALIZE);
  EngineRenderEventFunc render_event = GetRenderEventFunc_();
  /* The device's totals run on for the whole process and are shared by both modules, so this run's
     work is measured as a difference. If an earlier run made 8 views, before.views is 8 and a full
     upload brings it to 16. */
  const texture_host_counts before = texture_host_device_counts();

  int failed = 1;
  PrepareTexture_(image, 1, 1, kAcross, kDown);
  /* No decode event is sent here: the wait follows PrepareTexture directly, and the upload is the
     first render event. */
  if (!texture_host_wait(CheckPNG_)) {
    printf("  the image did not decode\n");
  } else {
    render_event(TILED_TEXTURE_EVENT_UPLOAD);
    const texture_host_counts made = texture_host_device_counts();
    printf("  uploaded %d: %d x %d tiles of %d x %d, %d textures and views\n", CheckGPU_(), kAcross, kDown,
           tile_width(), tile_height(), made.views - before.views);
    /* The views are the engine stand-in's objects: their addresses change from run to run. */
    printf("  tile 0: %s, tile %d: %s, outside the grid: %s\n", GetTextureHandle_(0) ? "a view" : "no view",
           kAcross * kDown - 1, GetTextureHandle_(kAcross * kDown - 1) ? "a view" : "no view",
           GetTextureHandle_(kAcross * kDown) ? "a view" : "no view");
    /* The views are handed back one at a time, with a release event after each, so that one view
       is not replaced by the next before the plug-in has dealt with it. */
    for (int tile = 0; tile < kAcross * kDown; ++tile) {
      SetTextureToRemove_(GetTextureHandle_(tile));
      render_event(TILED_TEXTURE_EVENT_RELEASE);
    }
    /* The upload must be reported as 1 and have made exactly one view per tile, 8 in all. */
    failed = CheckGPU_() != 1 || made.views - before.views != kAcross * kDown;
  }
  UnityPluginUnload_();
  /* Taken after the unload, so that whatever the plug-in releases while unloading is included. */
  const texture_host_counts after = texture_host_device_counts();
  printf("  released every view: cleared %d, %d device objects left\n", CheckClear_(), after.live);
  /* live is compared with zero and not with the earlier snapshot, so an object left over from a
     previous run fails this one too. */
  return failed || after.live != 0;
}

/* Each library gets its own image format and its own names for the two getters; the rest of the
   run is shared. */
int run_tessel(void* library_handle) {
  return run_tiled_texture(library_handle, texture_host_jpeg(), "GetTileWidth", "GetTileHeight");
}
int run_vitrum(void* library_handle) {
  return run_tiled_texture(library_handle, texture_host_png(), "getPreparedBitmapTileWidth",
                           "getPreparedBitmapTileHeight");
}
