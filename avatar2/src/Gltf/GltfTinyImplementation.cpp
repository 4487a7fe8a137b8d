#define TINYGLTF_IMPLEMENTATION
#include "Gltf/GltfDocument.h"
