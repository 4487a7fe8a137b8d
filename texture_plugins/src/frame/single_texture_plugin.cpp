/*
 * Takes one image from file to OpenGL texture in steps the host triggers. prepare records the path
 * and filter and clears the progress flags, a render event starts the decode on its own thread,
 * and a later one uploads the result. The decoded flag hands the image from the decode thread to
 * the upload. Deleting a texture is a separate event that acts on a name stored beforehand.
 */
#include "frame/single_texture_plugin.h"

#include <GL/gl.h>

namespace texplug {

void SingleTexturePlugin::load(EngineInterfaces* interfaces, EngineDeviceEventCallback callback) {
  engine_.load(interfaces, callback);
  engine_.renderer();
}

void SingleTexturePlugin::unload() {
  engine_.unload();
  // Follows the unregistration and blocks until the decode threads have signalled their end, since
  // they write into this object.
  decodes_.waitForAll();
}

void SingleTexturePlugin::onDeviceEvent(int type) {
  if (type == ENGINE_DEVICE_EVENT_INITIALIZE) engine_.renderer();
}

void SingleTexturePlugin::onRenderEvent(int id) {
  switch (id) {
    case kDecode: startDecode(); break;
    case kUpload: upload(); break;
    case kDelete: deleteTextureToRemove(); break;
    default: break;
  }
}

void SingleTexturePlugin::prepare(const char* path, int32_t filterMode) {
  decoded_.store(false, std::memory_order_release);
  uploaded_.store(false, std::memory_order_release);
  cleared_.store(false, std::memory_order_release);
  path_.set(path);
  filterMode_.store(filterMode, std::memory_order_relaxed);
}

void SingleTexturePlugin::setTextureToRemove(int32_t name) {
  // Zero and negative values leave an earlier pending name in place.
  if (name > 0) textureToRemove_.store(name, std::memory_order_relaxed);
}

void SingleTexturePlugin::startDecode() {
  auto path = path_.get();
  if (!path) return;
  // The thread gets its own copy of the path, so a later prepare cannot change it during the
  // decode.
  decodes_.start([this, path = std::move(*path)] { decode(path); });
}

void SingleTexturePlugin::decode(const std::string& path) {
  auto image = decoder_(path.c_str());
  if (!image) return;
  width_.store(image->width, std::memory_order_relaxed);
  height_.store(image->height, std::memory_order_relaxed);
  image_ = std::move(*image);
  // Set last, with release order: a thread that sees the flag also sees the size and image stored
  // above. A failed decode returns earlier and leaves it clear.
  decoded_.store(true, std::memory_order_release);
}

void SingleTexturePlugin::upload() {
  // The pixels are freed after an upload, so a repeated event for the same image stops here
  // instead of making a second texture.
  if (!decoded_.load(std::memory_order_acquire) || !image_.pixels) return;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  GLint alignment = 4;
  // The unpack alignment is context-wide state shared with the engine, so it is saved here and put
  // back after the upload.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, image_.rowAlignment);
  // A PNG layout of 2 selects RGB and 6 selects RGBA.
  const GLenum format = image_.pixelLayout >= 4 ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image_.width, image_.height, 0, format, GL_UNSIGNED_BYTE,
               image_.pixels.get());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  switch (filterMode_.load(std::memory_order_relaxed)) {
    case 0:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      break;
    case 1:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      break;
    case 2:
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      break;
    default: break;
  }
  texture_.store(name, std::memory_order_release);
  // OpenGL has copied the pixels by the time glTexImage2D returns, so they can go.
  image_.pixels.reset();
  uploaded_.store(true, std::memory_order_release);
}

void SingleTexturePlugin::deleteTextureToRemove() {
  // The exchange takes the name so that a second event does not delete it again. With none pending
  // the name is 0, which OpenGL ignores, and cleared is still set.
  const auto name = static_cast<GLuint>(textureToRemove_.exchange(0, std::memory_order_relaxed));
  glDeleteTextures(1, &name);
  cleared_.store(true, std::memory_order_release);
}

}  // namespace texplug
