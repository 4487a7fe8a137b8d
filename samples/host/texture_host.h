/* What the sample host's texture plug-in modules share: the engine's interfaces
 * with a render renderer and a counting Direct3D 11 device, an OSMesa context for
 * the OpenGL plug-ins, and the two small images they decode. */
#ifndef TEXTURE_HOST_H
#define TEXTURE_HOST_H

#include <stdint.h>

#include "EnginePluginApi.h"

/* The engine's interface registry; renderer is what the graphics interface answers. */
EngineInterfaces* texture_host_engine(int renderer);
/* Sends a device event to the callback the plug-in registered, if any. */
void texture_host_device_event(int type);

/* Makes an OSMesa context current on this thread; 0 when Mesa cannot. */
int texture_host_gl_begin(void);
void texture_host_gl_end(void);

/* What the counting device made, and how many of its objects are still referenced. */
typedef struct texture_host_counts {
  int textures;
  int views;
  int samplers;
  int live;
} texture_host_counts;
texture_host_counts texture_host_device_counts(void);

/* A 64 × 48 JPEG and PNG, written on first use into a temporary folder that goes
 * away when the host ends; NULL when they cannot be written. */
const char* texture_host_jpeg(void);
const char* texture_host_png(void);

/* Polls flag until it answers 1, for at most a few seconds; 0 when it never did. */
int texture_host_wait(int32_t (*flag)(void));

#endif
