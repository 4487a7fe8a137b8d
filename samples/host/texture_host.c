/* Plays the engine's part for the texture plug-ins: it answers their interface queries, offers a
   device that stores no pixels but counts references, and supplies an OpenGL context and two
   generated images. A plug-in gets the registry from texture_host_engine, asks it for interfaces
   by GUID, and may register one callback, which texture_host_device_event then calls. Objects made
   through the device raise the shared counts, and their last release lowers the live count, so a
   caller can compare snapshots to see what was made and what is left. All state is static and
   unlocked. */
#define _POSIX_C_SOURCE 200809L

#include "texture_host.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <GL/osmesa.h>
#include <jpeglib.h>
#include <png.h>

enum { kWidth = 64, kHeight = 48 };

/* ---- engine ---- */

static int renderer_answer;
/* A single slot: registering a second callback replaces the first. */
static EngineDeviceEventCallback device_callback;

static int get_renderer(void) { return renderer_answer; }
static void register_callback(EngineDeviceEventCallback callback) { device_callback = callback; }
static void unregister_callback(EngineDeviceEventCallback callback) {
  /* A callback that has since been replaced does not clear its successor. */
  if (device_callback == callback) device_callback = NULL;
}

/* The counting device: every object is a counted record that is freed at its last release. */
typedef struct counted_object {
  /* Must stay the first member: the functions below cast between GfxObject* and counted_object*,
     which works only while both have the same address. */
  GfxObject base;
  uint32_t references;
  struct counted_object* texture; /* a view's texture */
} counted_object;

/* The first three totals only grow; live rises in make_object and falls in release. */
static texture_host_counts counts;

static uint32_t add_ref(GfxObject* object) { return ++((counted_object*)object)->references; }
/* A view's last release also gives up its hold on the texture. For example, a texture with one
   view has two references; once its creator releases it, one is left, and releasing the view frees
   both records and lowers live by 2. */
static uint32_t release(GfxObject* object) {
  counted_object* counted = (counted_object*)object;
  uint32_t left = --counted->references;
  if (left == 0) {
    if (counted->texture) release(&counted->texture->base);
    free(counted);
    --counts.live;
  }
  return left;
}
static const GfxObjectFunctions object_functions = {add_ref, release};

/* The new object's one reference belongs to whoever asked for it. calloc leaves the texture
   pointer NULL, which is how release tells that there is nothing further to let go. */
static counted_object* make_object(void) {
  counted_object* object = calloc(1, sizeof *object);
  if (!object) return NULL;
  object->base.functions = &object_functions;
  object->references = 1;
  ++counts.live;
  return object;
}

static int32_t create_texture(GfxDevice* device, const GfxTexture2DDesc* desc, const GfxSubresourceData* data,
                              GfxObject** texture) {
  (void)device;
  (void)data;
  /* A texture with zero width or height is refused with -1 and a NULL result, as is one that
     cannot be allocated. */
  counted_object* object = desc->width && desc->height ? make_object() : NULL;
  *texture = object ? &object->base : NULL;
  if (object) ++counts.textures;
  return object ? 0 : -1;
}
static int32_t create_view(GfxDevice* device, GfxObject* resource, const GfxShaderResourceViewDesc* desc,
                           GfxObject** view) {
  (void)device;
  (void)desc;
  counted_object* object = make_object();
  *view = object ? &object->base : NULL;
  if (!object) return -1;
  object->texture = (counted_object*)resource;
  /* The view's own reference keeps the texture alive after the plug-in has released it. */
  add_ref(resource);
  ++counts.views;
  return 0;
}
static int32_t create_sampler(GfxDevice* device, const GfxSamplerDesc* desc, GfxObject** sampler) {
  (void)device;
  (void)desc;
  counted_object* object = make_object();
  *sampler = object ? &object->base : NULL;
  if (object) ++counts.samplers;
  return object ? 0 : -1;
}
static const GfxDeviceFunctions device_functions = {create_texture, create_view, create_sampler};
static GfxDevice device = {&device_functions};
static GfxDevice* get_device(void) { return &device; }

static EngineGraphics graphics = {get_renderer, register_callback, unregister_callback};
static EngineGraphicsD3D11 d3d11 = {get_device};

/* Both halves of the GUID must match; an unknown interface gives NULL. */
static void* get_interface(EngineInterfaceGuid guid) {
  if (guid.high == ENGINE_GRAPHICS_GUID_HIGH && guid.low == ENGINE_GRAPHICS_GUID_LOW) return &graphics;
  if (guid.high == ENGINE_GRAPHICS_D3D11_GUID_HIGH && guid.low == ENGINE_GRAPHICS_D3D11_GUID_LOW) return &d3d11;
  return NULL;
}
static EngineInterfaces interfaces = {get_interface};

EngineInterfaces* texture_host_engine(int renderer) {
  /* There is one registry for the whole process, so the latest call decides the renderer for
     everyone who holds it. */
  renderer_answer = renderer;
  return &interfaces;
}

void texture_host_device_event(int type) {
  if (device_callback) device_callback(type);
}

texture_host_counts texture_host_device_counts(void) { return counts; }

/* ---- OpenGL ---- */

static OSMesaContext gl_context;
/* 16 by 16 RGBA pixels of one byte per channel. Mesa draws into this memory while the context is
   current, so it must outlive the context. */
static unsigned char gl_buffer[16 * 16 * 4];

int texture_host_gl_begin(void) {
  gl_context = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, NULL);
  return gl_context && OSMesaMakeCurrent(gl_context, gl_buffer, GL_UNSIGNED_BYTE, 16, 16);
}

void texture_host_gl_end(void) {
  if (!gl_context) return;
  /* The context is detached from the thread before it is destroyed, and the pointer is cleared so
     that a second call does nothing. */
  OSMesaMakeCurrent(NULL, NULL, GL_UNSIGNED_BYTE, 0, 0);
  OSMesaDestroyContext(gl_context);
  gl_context = NULL;
}

/* ---- images ---- */

static char folder[4096];
static char jpeg_path[4200];
static char png_path[4200];

static void remove_images(void) {
  unlink(jpeg_path);
  unlink(png_path);
  /* Comes last, since the folder must be empty to be removed. */
  rmdir(folder);
}

/* A pattern that fits a byte without wrapping across 64 x 48 pixels: the largest values are 63 * 4
   = 252, 47 * 5 = 235 and 63 * 3 = 189. Pixel (10, 6) gives 40, 30 and 36. */
static unsigned char sample(int x, int y, int channel) {
  return (unsigned char)(channel == 0 ? x * 4 : channel == 1 ? y * 5 : (x ^ y) * 3);
}

static int write_jpeg(const char* path) {
  FILE* out = fopen(path, "wb");
  if (!out) return 0;
  struct jpeg_compress_struct info;
  struct jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = kWidth;
  info.image_height = kHeight;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  unsigned char row[kWidth * 3];
  for (int y = 0; y < kHeight; ++y) {
    /* x counts bytes, not pixels: byte 7 is pixel 2, channel 1. */
    for (int x = 0; x < kWidth * 3; ++x) row[x] = sample(x / 3, y, x % 3);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  /* Buffered data may reach the disk only here, so the result of closing decides success. */
  return fclose(out) == 0;
}

static int write_png(const char* path) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kHeight;
  image.format = PNG_FORMAT_RGBA;
  static unsigned char pixels[kWidth * kHeight * 4];
  for (int i = 0; i < kWidth * kHeight * 4; ++i) {
    /* Each pixel takes four bytes, the fourth being a constant alpha of 200. Byte 262 is pixel 65,
       so column 1, row 1, channel 2. */
    pixels[i] = i % 4 == 3 ? 200 : sample(i / 4 % kWidth, i / 4 / kWidth, i % 4);
  }
  return png_image_write_to_file(&image, path, 0, pixels, 0, NULL) != 0;
}

static int write_images(void) {
  /* The work is tried once. A folder name that is already set means an earlier call got here, and
     an empty jpeg_path records that it failed, so both getters then return NULL. */
  if (folder[0]) return jpeg_path[0] != 0;
  const char* temporary = getenv("TMPDIR");
  snprintf(folder, sizeof folder, "%s/kyx-host-XXXXXX", temporary && *temporary ? temporary : "/tmp");
  if (!mkdtemp(folder)) return 0;
  atexit(remove_images);
  snprintf(jpeg_path, sizeof jpeg_path, "%s/image.jpg", folder);
  snprintf(png_path, sizeof png_path, "%s/image.png", folder);
  if (!write_jpeg(jpeg_path) || !write_png(png_path)) {
    jpeg_path[0] = 0;
    return 0;
  }
  return 1;
}

const char* texture_host_jpeg(void) { return write_images() ? jpeg_path : NULL; }
const char* texture_host_png(void) { return write_images() ? png_path : NULL; }

int texture_host_wait(int32_t (*flag)(void)) {
  const struct timespec pause = {0, 1000000};
  for (int waited = 0; waited < 5000; ++waited) {
    /* Tested before sleeping, so a flag already at 1 costs no delay. Other non-zero answers do not
       count, and 5000 pauses of a millisecond make the limit about five seconds. */
    if (flag() == 1) return 1;
    nanosleep(&pause, NULL);
  }
  return 0;
}
