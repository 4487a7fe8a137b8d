/*
 * Fills an HRTF from the embedded image through its memory reader.
 */
#include "dsp/hrtf/builtin_hrtf.h"

#include "dsp/hrtf/hrtf.h"

namespace kyxa {

bool readBuiltinHRTF(HRTF& hrtf) { return hrtf.readMemory(kBuiltinHRTFImage, kBuiltinHRTFImageSize); }

}  // namespace kyxa
