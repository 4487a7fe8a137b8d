#include "testkit/osmesa_context.h"

#include <GL/osmesa.h>

// Mesa keeps a framebuffer and a few records of every context it made current until
// the process ends; the leak checker of sanitizer builds is told they are Mesa's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libOSMesa.so\n";
}

namespace testkit {

OsMesaContext::OsMesaContext(int width, int height)
    : width_(width), height_(height), buffer_(new unsigned char[static_cast<size_t>(width) * height * 4]) {
  context_ = OSMesaCreateContextExt(OSMESA_RGBA, 16, 0, 0, nullptr);
}

OsMesaContext::~OsMesaContext() {
  if (context_) {
    if (OSMesaGetCurrentContext() == static_cast<OSMesaContext>(context_)) release();
    OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
  }
}

bool OsMesaContext::makeCurrent() {
  return context_ &&
         OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_.get(), GL_UNSIGNED_BYTE, width_, height_);
}

void OsMesaContext::release() { OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0); }

}  // namespace testkit
