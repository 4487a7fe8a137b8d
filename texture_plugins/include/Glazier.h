/* Glazier decodes a PNG file into an RGB or RGBA texture (grey, grey with alpha and palette files expanded, 16-bit samples cut to 8). */
#ifndef GLAZIER_H
#define GLAZIER_H

#include "SingleTexturePlugin.h"

#endif
