/* Pictor and Glazier: decode one image on the plug-in's thread and upload it as an
 * OpenGL texture, with an OSMesa context current on the thread that sends the
 * render events. */
#include <GL/gl.h>
#include <stdio.h>

#include "SingleTexturePlugin.h"
#include "host.h"
#include "texture_host.h"

/* These types are taken from the header's declarations, so a changed prototype there changes the
   pointer used for the call as well. */
typedef __typeof__(&UnityPluginLoad) UnityPluginLoad_fn;
typedef __typeof__(&UnityPluginUnload) UnityPluginUnload_fn;
typedef __typeof__(&GetRenderEventFunc) GetRenderEventFunc_fn;
typedef __typeof__(&PrepareImagePlugin) PrepareImagePlugin_fn;
typedef __typeof__(&GetWidth) GetWidth_fn;
typedef __typeof__(&GetHeight) GetHeight_fn;
typedef __typeof__(&CheckPNG) CheckPNG_fn;
typedef __typeof__(&CheckGPU) CheckGPU_fn;
typedef __typeof__(&CheckClear) CheckClear_fn;
typedef __typeof__(&GetTextureHandle) GetTextureHandle_fn;
typedef __typeof__(&SetTextureToRemove) SetTextureToRemove_fn;

/* Returns 0 on success. The image may be NULL, because the callers create it before this function
   runs; that is reported below. */
static int run_single_texture(void* library_handle, const char* image) {
  HOST_LOOKUP(UnityPluginLoad);
  HOST_LOOKUP(UnityPluginUnload);
  HOST_LOOKUP(GetRenderEventFunc);
  HOST_LOOKUP(PrepareImagePlugin);
  HOST_LOOKUP(GetWidth);
  HOST_LOOKUP(GetHeight);
  HOST_LOOKUP(CheckPNG);
  HOST_LOOKUP(CheckGPU);
  HOST_LOOKUP(CheckClear);
  HOST_LOOKUP(GetTextureHandle);
  HOST_LOOKUP(SetTextureToRemove);
  if (!UnityPluginLoad_ || !UnityPluginUnload_ || !GetRenderEventFunc_ || !PrepareImagePlugin_ || !GetWidth_ ||
      !GetHeight_ || !CheckPNG_ || !CheckGPU_ || !CheckClear_ || !GetTextureHandle_ || !SetTextureToRemove_) {
    return 1;
  }
  if (!image) {
    printf("  cannot write the test image\n");
    return 1;
  }
  /* The context is made current before the plug-in loads and ended after it unloads, so that its
     OpenGL calls in between have one to work on. */
  if (!texture_host_gl_begin()) {
    printf("  no OSMesa context\n");
    return 1;
  }
  UnityPluginLoad_(texture_host_engine(ENGINE_RENDERER_OPENGL_CORE));
  /* Must follow the load: the event reaches only a callback that is already registered, and is
     dropped otherwise. */
  texture_host_device_event(ENGINE_DEVICE_EVENT_INITIALIZE);
  EngineRenderEventFunc render_event = GetRenderEventFunc_();

  /* Stays 1 if the decoding times out; only the upload branch can clear it. */
  int failed = 1;
  PrepareImagePlugin_(image, 0, 1);
  render_event(SINGLE_TEXTURE_EVENT_DECODE);
  /* Decoding runs on another thread, so the upload event is held back until the plug-in reports
     the image ready. */
  if (!texture_host_wait(CheckPNG_)) {
    printf("  the image did not decode\n");
  } else {
    render_event(SINGLE_TEXTURE_EVENT_UPLOAD);
    const uint32_t texture = GetTextureHandle_();
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    /* Asks OpenGL itself for the width of level 0 instead of relying on the plug-in's report.
       width starts at 0, so a query that fails does not pass for a 64-texel upload. */
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    printf("  decoded %d x %d, uploaded %d: texture %u, %d texels wide\n", GetWidth_(), GetHeight_(), CheckGPU_(),
           texture, width);
    /* The event carries no texture name, so the name has to be handed over before the delete event
       is sent. */
    SetTextureToRemove_((int32_t)texture);
    render_event(SINGLE_TEXTURE_EVENT_DELETE);
    printf("  texture deleted: cleared %d, still a texture %d\n", CheckClear_(), glIsTexture(texture));
    /* Success needs the upload flag at exactly 1 and a texture as wide as the decoded image. The
       outcome of the deletion is printed but does not count. */
    failed = CheckGPU_() != 1 || width != GetWidth_();
  }
  UnityPluginUnload_();
  texture_host_gl_end();
  return failed;
}

/* The two entry points differ only in the image format they pass. */
int run_pictor(void* library_handle) { return run_single_texture(library_handle, texture_host_jpeg()); }
int run_glazier(void* library_handle) { return run_single_texture(library_handle, texture_host_png()); }
