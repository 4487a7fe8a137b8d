/* Draws an entity's skinned primitives as a host that skins on the CPU does: through the
   asset exports it reads each primitive's vertices, normals, joints, weights, morph
   targets and indices; through the render exports, each frame, the skinning matrices
   with their normal matrices and the morph weights. It draws them lit from one
   direction with OpenGL (Mesa's off-screen renderer), a front and a side view side by
   side, and writes the picture as a PNG. */
#ifndef AVATAR2_DRAW_H
#define AVATAR2_DRAW_H

#include "kyxAvatar2/kyxAvatar2_Asset.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

enum { kAvatar2DrawViewWidth = 256, kAvatar2DrawHeight = 384, kAvatar2DrawMaxPictures = 4 };

/* A rectangle of pixels, rows counted from the top; empty when x1 < x0. */
typedef struct avatar2_draw_box {
  int x0, y0, x1, y1;
} avatar2_draw_box;

/* One picture written: the frame it shows, its file and, per view (front, side), the
   box that the skinned vertices project to with the picture's camera. */
typedef struct avatar2_picture {
  int frame;
  char path[4096];
  avatar2_draw_box projected[2];
} avatar2_picture;

/* The pictures drawn since the program started, in order. */
const avatar2_picture* avatar2_draw_pictures(int* count);

/* Draws the entity's primitives, whose assets are among the resources given, as frame
   `frame` into "<directory>/avatar-frame-NNN.png" and prints the path. The camera is
   set by the first picture and kept for the later ones. 0 when drawn, 1 on a failure,
   -1 when no OpenGL context can be made (it says so). */
int avatar2_draw_frame(void* library_handle, kyxAvatar2EntityId entity, const kyxAvatar2ResourceId* resources,
                       int resource_count, int frame, const char* directory);

/* Releases the drawing context. */
void avatar2_draw_end(void);

/* The frame at the top of the default avatar's "wave" as the render module plays it. */
enum { kAvatar2WaveTop = 180 };

/* In avatar2_render.c: the render module's run, drawing the given frames of the wave (in
   increasing order, at most kAvatar2DrawMaxPictures) and running up to the last. */
int avatar2_render_wave(void* library_handle, const int* frames_drawn, int drawn_count);

#endif
