#include "decode/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "decode/image_limits.h"
#include "decode/jpeg_file_source.h"

namespace texplug {
namespace {

// The standard error manager, whose fatal errors print the library's message and
// return to the decoder's recovery point instead of ending the process.
struct ErrorManager {
  jpeg_error_mgr standard;
  std::jmp_buf recovery;
};

[[noreturn]] void returnToRecoveryPoint(j_common_ptr info) {
  (*info->err->output_message)(info);
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->recovery, 1);
}

// Holds only plain C state, so the jump back skips no destructor.
bool decompress(std::FILE* file, JpegOutput output, JpegRowSink& sink) {
  jpeg_decompress_struct info;
  ErrorManager errors;
  JpegFileSource source;
  info.err = jpeg_std_error(&errors.standard);
  errors.standard.error_exit = returnToRecoveryPoint;
  if (setjmp(errors.recovery)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  attachFileSource(&info, source, file);
  jpeg_read_header(&info, TRUE);
  info.out_color_space = output == JpegOutput::Rgb ? JCS_RGB : JCS_EXT_RGBX;
  // The library sizes its buffers (a progressive file's whole coefficients) as it starts.
  jpeg_calc_output_dimensions(&info);
  if (!withinImageLimits(info.output_width, info.output_height,
                         uint64_t{info.output_width} * static_cast<uint64_t>(info.output_components))) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);

  const auto width = static_cast<int32_t>(info.output_width);
  const auto height = static_cast<int32_t>(info.output_height);
  if (!sink.begin(width, height, info.output_components)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    const auto y = static_cast<int32_t>(info.output_scanline);
    JSAMPROW row = sink.rowTarget(y);
    jpeg_read_scanlines(&info, &row, 1);
    sink.rowRead(y);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool readJpeg(const char* path, JpegOutput output, JpegRowSink& sink) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  const bool decoded = decompress(file, output, sink);
  std::fclose(file);
  return decoded;
}

}  // namespace texplug
