#define TINYGLTF_IMPLEMENTATION
#include "assets/gltf/gltf_document.h"
