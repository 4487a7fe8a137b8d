#pragma once

// stb_image's decoders; gltf_stb_image.cpp compiles their implementation.
#include <stb/stb_image.h>
