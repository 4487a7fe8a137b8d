#pragma once

#include <memory>

namespace testkit {

// A real OpenGL context from Mesa's off-screen renderer, no display needed. It
// renders into a small RGBA buffer of its own; tests use it for textures and
// read-backs. Link kyx_testing_gl, which puts OSMesa's gl entry points ahead of
// libGL's, so that libraries linking libGL call into this context too.
class OsMesaContext {
 public:
  OsMesaContext(int width = 16, int height = 16);
  OsMesaContext(const OsMesaContext&) = delete;
  OsMesaContext& operator=(const OsMesaContext&) = delete;
  ~OsMesaContext();

  // False when Mesa could not make the context.
  bool valid() const { return context_ != nullptr; }

  // Makes the context current on the calling thread (one thread at a time).
  bool makeCurrent();
  // Leaves the calling thread without a current context.
  static void release();

 private:
  void* context_ = nullptr;
  int width_;
  int height_;
  std::unique_ptr<unsigned char[]> buffer_;
};

}  // namespace testkit
