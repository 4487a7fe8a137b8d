#pragma once

// stb_image's decoders; GltfStbImage.cpp compiles their implementation.
#include <stb/stb_image.h>
