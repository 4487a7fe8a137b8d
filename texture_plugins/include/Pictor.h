/* Pictor decodes a JPEG file (grey files as RGB; four-component files are refused) into an RGB texture. */
#ifndef PICTOR_H
#define PICTOR_H

#include "SingleTexturePlugin.h"

#endif
