#include "decode/jpeg_file_source.h"

#include <jerror.h>

namespace texplug {
namespace {

JpegFileSource& sourceOf(j_decompress_ptr info) { return *reinterpret_cast<JpegFileSource*>(info->src); }

void initSource(j_decompress_ptr info) { sourceOf(info).atStart = true; }

boolean fillInputBuffer(j_decompress_ptr info) {
  JpegFileSource& source = sourceOf(info);
  size_t read = std::fread(source.buffer.data(), 1, source.buffer.size(), source.file);
  if (read == 0) {
    if (source.atStart) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    source.buffer[0] = 0xFF;
    source.buffer[1] = JPEG_EOI;
    read = 2;
  }
  source.manager.next_input_byte = source.buffer.data();
  source.manager.bytes_in_buffer = read;
  source.atStart = false;
  return TRUE;
}

void skipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& manager = *info->src;
  while (count > static_cast<long>(manager.bytes_in_buffer)) {
    count -= static_cast<long>(manager.bytes_in_buffer);
    fillInputBuffer(info);
  }
  manager.next_input_byte += count;
  manager.bytes_in_buffer -= static_cast<size_t>(count);
}

void termSource(j_decompress_ptr) {}

}  // namespace

void attachFileSource(j_decompress_ptr info, JpegFileSource& source, std::FILE* file) {
  source.manager.init_source = initSource;
  source.manager.fill_input_buffer = fillInputBuffer;
  source.manager.skip_input_data = skipInputData;
  source.manager.resync_to_restart = jpeg_resync_to_restart;
  source.manager.term_source = termSource;
  source.manager.bytes_in_buffer = 0;
  source.manager.next_input_byte = nullptr;
  source.file = file;
  source.atStart = true;
  info->src = &source.manager;
}

}  // namespace texplug
