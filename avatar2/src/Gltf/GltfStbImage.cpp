#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include "Gltf/GltfStbImage.h"
