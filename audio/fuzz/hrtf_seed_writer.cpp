// hrtf_seed_writer <folder>: writes the built-in HRTF data set as a file.
#include <cstdio>
#include <string>

#include "dsp/hrtf/builtin_hrtf.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string path = std::string(argv[1]) + "/builtin.hrtf";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 1;
  const bool written = std::fwrite(kyxa::kBuiltinHRTFImage, 1, kyxa::kBuiltinHRTFImageSize, file) ==
                       kyxa::kBuiltinHRTFImageSize;
  return std::fclose(file) == 0 && written ? 0 : 1;
}
