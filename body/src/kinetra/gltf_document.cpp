/*
 * Reads glTF text or GLB bytes into a tinygltf model and picks the character extension out of
 * extension JSON. The define below makes this translation unit carry tinygltf's implementation, so
 * no other one may define it. Both loadGltfDocument overloads end in parse, which hands tinygltf
 * file callbacks bound to a BufferRoot; that root decides whether external buffers may be read at
 * all and from which folder.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "kinetra/gltf_internal.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kinetra::gltf {
namespace {

constexpr size_t kMaxBufferCount = 8;
// Compared with the size of the whole document, which parse casts to unsigned int; with a 32-bit
// unsigned int the cast then loses nothing.
constexpr uint64_t kMaxBufferByteLength = 4294967295u;

// Where external buffers may come from: nowhere for a byte range, the document's
// own folder (and below) for a file.
struct BufferRoot {
  std::filesystem::path folder;
  bool allowed = false;
};

// Compares path components, not characters, after resolving links and "..": for the folder /a/b,
// /a/b/c.bin is inside and /a/bc/c.bin is not. A path that cannot be resolved counts as outside.
bool insideRoot(const std::string& file, const BufferRoot& root) {
  if (!root.allowed) return false;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(root.folder, error);
  if (error) return false;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
  if (error) return false;
  const auto mismatch = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
  return mismatch.first == folder.end();
}

bool fileExists(const std::string& file, void* user) {
  const auto* root = static_cast<const BufferRoot*>(user);
  return insideRoot(file, *root) && std::filesystem::is_regular_file(file);
}

std::string expandFilePath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
  const auto* root = static_cast<const BufferRoot*>(user);
  // Tested here as well as in fileExists, so a read does not depend on that callback having been
  // asked first.
  if (!insideRoot(file, *root)) {
    if (err) *err += "Buffer file outside the document's folder: " + file + "\n";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (err) *err += "Unable to open buffer file: " + file + "\n";
    return false;
  }
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "The character reader writes no files\n";
  return false;
}

// Images are not part of a character: they are accepted without decoding.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

tinygltf::Model parse(const std::string& data, bool binary, const BufferRoot& root, const std::string& baseDir) {
  if (data.size() > kMaxBufferByteLength) throw std::runtime_error("glTF document larger than the read limit");
  tinygltf::TinyGLTF loader;
  // The callbacks take a plain void*, so the const root is copied into a local that lives through
  // the load calls.
  BufferRoot callbackRoot = root;
  loader.SetFsCallbacks({&fileExists, &expandFilePath, &readWholeFile, &writeWholeFile, &callbackRoot});
  loader.SetImageLoader(&skipImage, nullptr);
  // Makes tinygltf fill the extensions_json_string members that kinetraExtension reads; without it
  // the extension would seem absent everywhere.
  loader.SetStoreOriginalJSONForExtrasAndExtensions(true);
  tinygltf::Model model;
  std::string error, warning;
  const bool loaded =
      binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(data.data()),
                                           static_cast<unsigned int>(data.size()), baseDir)
             : loader.LoadASCIIFromString(&model, &error, &warning, data.data(), static_cast<unsigned int>(data.size()),
                                          baseDir);
  if (!loaded) throw std::runtime_error(error.empty() ? std::string("invalid glTF document") : error);
  if (model.buffers.size() > kMaxBufferCount)
    throw std::runtime_error(fmt::format("glTF document has {} buffers, more than {}", model.buffers.size(), kMaxBufferCount));
  return model;
}

}  // namespace

// The default BufferRoot allows nothing, so a buffer that names an external file cannot be read on
// this route.
tinygltf::Model loadGltfDocument(const uint8_t* bytes, size_t length) {
  return parse(std::string(reinterpret_cast<const char*>(bytes), length), true, BufferRoot{}, std::string());
}

tinygltf::Model loadGltfDocument(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(fmt::format("Unable to open: {}", path.string()));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory), path.string());
  const std::string text = path.string();
  // "models/hero.glb" gives the base folder "models"; a bare "hero.glb" gives an empty one, and
  // the root becomes the current directory.
  const size_t slash = text.find_last_of("/\\");
  const std::string baseDir = slash == std::string::npos ? std::string() : text.substr(0, slash);
  const BufferRoot root{baseDir.empty() ? std::filesystem::current_path() : std::filesystem::path(baseDir), true};
  // The first four bytes choose the format, not the file name. Text shorter than that compares
  // unequal and is read as JSON.
  return parse(data, data.compare(0, 4, "glTF") == 0, root, baseDir);
}

// Malformed text throws the JSON library's parse error. A member that is present but null still
// gives a value, so has_value tells presence and not content.
std::optional<nlohmann::json> kinetraExtension(const std::string& extensionsJson) {
  if (extensionsJson.empty()) return std::nullopt;
  const nlohmann::json extensions = nlohmann::json::parse(extensionsJson);
  if (!extensions.is_object()) return std::nullopt;
  auto it = extensions.find("QVX_kinetra");
  if (it == extensions.end()) return std::nullopt;
  return *it;
}

}  // namespace kinetra::gltf
