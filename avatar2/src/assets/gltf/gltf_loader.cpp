/*
 * Reads a GLB document from memory into a Model, unpacking it first when it is a zstd frame.
 * loadGlb checks the input and picks the path, and parseGlb then runs tinygltf with callbacks that
 * keep it off the file system and leave images encoded. Format versions are checked before any
 * image is decoded, and decoding comes last, if it is asked for. Failures add lines to the model's
 * error text.
 */
#include "assets/gltf/gltf_loader.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <zstd.h>

#include "assets/images/gltf_image_signature.h"

namespace gltf {
namespace {

// A document is read from memory only: no callback reaches the file system, so a
// model that names external files cannot make the loader open them.
tinygltf::FsCallbacks embeddedOnlyCallbacks() {
  tinygltf::FsCallbacks callbacks{};
  callbacks.FileExists = [](const std::string&, void*) { return false; };
  callbacks.ExpandFilePath = [](const std::string& path, void*) { return path; };
  // The refusal is added to the error text, so the log names the file that the document asked for.
  callbacks.ReadWholeFile = [](std::vector<unsigned char>*, std::string* error, const std::string& path, void*) {
    if (error) *error += "External file refused: " + path + "\n";
    return false;
  };
  callbacks.WriteWholeFile = [](std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
  };
  callbacks.user_data = nullptr;
  return callbacks;
}

// Decompresses a document whose first frame declares contentSize bytes. The buffer grows
// with what the frames really deliver, never past the declared size, so a few bytes that
// declare a large document cost no more than they hold; false unless exactly that many
// arrive.
bool decompressFrame(const std::uint8_t* bytes, std::uint64_t byteCount, std::uint64_t contentSize,
                     std::vector<std::uint8_t>& document) {
  const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (!context) return false;
  ZSTD_inBuffer in{bytes, static_cast<std::size_t>(byteCount), 0};
  std::size_t produced = 0;
  for (;;) {
    // Grows only when the buffer is full. With 300,000 bytes declared and zstd's usual step of
    // 131,072, the sizes are 131,072, then 262,144, then 300,000.
    if (produced == document.size() && document.size() < contentSize) {
      const std::uint64_t grown = std::max<std::uint64_t>(ZSTD_DStreamOutSize(), 2 * document.size());
      document.resize(static_cast<std::size_t>(std::min(grown, contentSize)));
    }
    // Set up anew on each turn, because the resize may have moved the data; `produced` carries the
    // write position over.
    ZSTD_outBuffer out{document.data(), document.size(), produced};
    const std::size_t consumed = in.pos;
    const std::size_t left = ZSTD_decompressStream(context.get(), &out, &in);
    if (ZSTD_isError(left)) return false;
    const bool progressed = out.pos > produced || in.pos > consumed;
    produced = out.pos;
    // A result of 0 ends one frame only. With input left, the loop goes on into the next frame,
    // and the sum of all frames must match the size the first one declared.
    if (left == 0 && in.pos == in.size) break;  // every frame is complete
    // No progress: the input ends inside a frame, or it holds more than was declared.
    if (!progressed) return false;
  }
  document.resize(produced);
  return produced == contentSize;
}

}  // namespace

bool loadGlb(const std::uint8_t* bytes, std::uint64_t byteCount, Model& model, bool decodeImages) {
  if (!bytes) {
    model.addError("Null compressed buffer supplied to load");
    return false;
  }
  if (byteCount == 0) {
    model.addError("Zero length buffer supplied to load");
    return false;
  }
  // Plain GLB bytes are no zstd frame and give the error value, so they go straight to the parser.
  // A frame that declares no size takes the same path.
  const unsigned long long contentSize = ZSTD_getFrameContentSize(bytes, byteCount);
  if (contentSize == ZSTD_CONTENTSIZE_UNKNOWN || contentSize == ZSTD_CONTENTSIZE_ERROR) {
    return parseGlb(bytes, byteCount, model, decodeImages);
  }
  // Tested before any memory is taken for the output. Exactly 1,073,741,824 bytes still pass.
  if (contentSize > kMaxDecompressedGlbBytes) {
    model.addError("Compressed document too large: " + std::to_string(contentSize) + " bytes");
    return false;
  }
  std::vector<std::uint8_t> document;
  if (!decompressFrame(bytes, byteCount, contentSize, document)) {
    model.addError("Failed to load compressed data, size mismatch");
    return false;
  }
  return parseGlb(document.data(), document.size(), model, decodeImages);
}

bool parseGlb(const std::uint8_t* bytes, std::uint64_t byteCount, Model& model, bool decodeImages) {
  // tinygltf takes the length as an unsigned int; without this test a length of 0x100000010 would
  // be cut to 16.
  bool ok = byteCount <= 0xFFFFFFFFu;
  if (ok) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(embeddedOnlyCallbacks());
    // The model travels as user data, so the callback can check its image format version and add
    // errors to it.
    loader.SetImageLoader(&imageReaderCallback, &model);
    ok = loader.LoadBinaryFromMemory(&model.document, &model.errorOutput(), &model.warningOutput(), bytes,
                                     static_cast<unsigned int>(byteCount), "", tinygltf::REQUIRE_VERSION);
  }
  ok = ok && model.checkFormatVersions();
  // Transcoding works on decoded images, hence the order. Without decodeImages they stay as the
  // callback left them.
  if (ok && decodeImages) ok = model.decodeAllImages() && model.transcodeUastcImages();
  if (!ok) model.addError("LoadBinaryFromMemory failed");
  return ok;
}

// Accepts version 1 only: 2 is reported against the current version, 0 against the minimum. The
// error text may be null.
bool checkImageFormatVersion(std::string* error, const Model& model) {
  const std::int32_t version = model.imageFormatVersion();
  if (version == 1) return true;
  if (error) {
    *error += "Cannot decode images of image_format_version " + std::to_string(version) +
              (version > 1 ? ", current supported version: " : ", minimum supported version: ") + "1\n";
  }
  return false;
}

// Called by tinygltf for each image during the parse. It keeps the encoded bytes instead of
// decoding them, so that a version the decoder does not support is refused first.
bool imageReaderCallback(tinygltf::Image* image, const int, std::string* error, std::string*, int, int,
                         const unsigned char* bytes, int byteCount, void* userData) {
  auto* model = static_cast<Model*>(userData);
  if (model && !checkImageFormatVersion(error, *model)) return false;
  // An image outside any buffer view has its bytes only in this call, so they are copied, and the
  // type comes from their signature. One in a buffer view can be read from the buffer later.
  if (image->bufferView < 0) {
    image->image.assign(bytes, bytes + (byteCount > 0 ? byteCount : 0));
    const char* mimeType = images::mimeTypeOf(image->image.data(), image->image.size());
    if (!mimeType) {
      if (model) model->addError("Image readerCallback: Unknown image format for " + image->name);
      return false;
    }
    image->mimeType = mimeType;
  }
  // Tells tinygltf's users that the image holds encoded data, not pixels.
  image->as_is = true;
  return true;
}

}  // namespace gltf
