// The classic chain's built-in network, fitted by the network generator, kept in
// the tree and embedded as raw MAT version 4 records.
#include <istream>
#include <streambuf>

#include "parlon/frontend/dnn_model.h"
#include "built_paths.h"

// The assembler copies the file's bytes between two labels in read-only data. The labels are
// global so that the C++ declarations below can link to them, and hidden so that they stay inside
// this binary. The push and pop pair returns to the section the compiler was emitting into.
__asm__(
    ".pushsection .rodata.kyx_classic_dnn, \"a\", @progbits\n"
    ".balign 16\n"
    ".globl kyx_classic_dnn_begin\n"
    ".hidden kyx_classic_dnn_begin\n"
    "kyx_classic_dnn_begin:\n"
    ".incbin \"" KYX_CLASSIC_DNN_FILE "\"\n"
    ".globl kyx_classic_dnn_end\n"
    ".hidden kyx_classic_dnn_end\n"
    "kyx_classic_dnn_end:\n"
    ".popsection\n");

extern "C" {
// Declared as an array, so the name itself yields the label's address; C linkage keeps it
// unmangled to match the assembly.
extern const std::byte kyx_classic_dnn_begin[] __attribute__((visibility("hidden")));
extern const std::byte kyx_classic_dnn_end[] __attribute__((visibility("hidden")));
}

namespace lumora::parlon::frontend {

std::span<const std::byte> builtinDnnModelBytes() {
  return {kyx_classic_dnn_begin, static_cast<std::size_t>(kyx_classic_dnn_end - kyx_classic_dnn_begin)};
}

std::shared_ptr<DnnModel> loadBuiltinDnnModel() {
  struct SpanBuffer : std::streambuf {
    explicit SpanBuffer(std::span<const std::byte> data) {
      // setg takes non-const pointers, hence the cast; the embedded bytes are read-only and must
      // not be written through this buffer.
      char* begin = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
      setg(begin, begin, begin + data.size());
    }
  } buffer(builtinDnnModelBytes());
  std::istream stream(&buffer);
  auto model = std::make_shared<DnnModel>();
  model->readMatlab(stream, static_cast<int>(Activation::Sigmoid), static_cast<int>(Activation::Softmax));
  return model;
}

}  // namespace lumora::parlon::frontend
