#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include "assets/images/gltf_stb_image.h"
