#pragma once

#include <cstdint>

namespace kyxa {

class HRTF;

// The built-in HRTF data set: a complete KYXAHRTF file followed by one zero byte.
extern const unsigned char kBuiltinHRTFImage[];
extern const std::uint64_t kBuiltinHRTFImageSize;

// Reads the built-in data set into the object.
bool readBuiltinHRTF(HRTF& hrtf);

}  // namespace kyxa
