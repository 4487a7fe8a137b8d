/*
 * Hashes bytes with OpenSSL, asks dpkg-query for package versions, and turns a Manifest into text
 * and back. The text has one record per line, its fields split by whitespace, so manifestText and
 * parseManifest must change together. Names and versions must not contain spaces, or the line will
 * not parse again.
 */
#include "network_manifest.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace lipsync_networks {

namespace {

// The synthesizers, their voices and the resampler: everything outside this
// repository whose output reaches the fitted bytes.
constexpr const char* kPackages[] = {"libespeak-ng1",     "espeak-ng-data",    "festival",          "festlex-cmu",
                                     "festlex-poslex",    "festvox-kallpc16k", "festvox-kdlpc16k",  "festvox-us-slt-hts",
                                     "libsamplerate0"};

EVP_MD_CTX* evp(void* context) { return static_cast<EVP_MD_CTX*>(context); }

}  // namespace

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(evp(context_), EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot start a SHA-256 digest");
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(evp(context_)); }

void Sha256::add(const void* data, std::size_t size) { EVP_DigestUpdate(evp(context_), data, size); }

std::string Sha256::hex() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(evp(context_), digest, &length);
  // Finalising ends the digest, and the context takes no more data until it is initialised again.
  // Doing that here lets the same object hash a new message.
  EVP_DigestInit_ex(evp(context_), EVP_sha256(), nullptr);
  std::string out;
  for (unsigned int i = 0; i < length; ++i) {
    // Two hex digits and the terminator; the padding in the format keeps byte 10 as "0a", so the
    // text is always two characters per byte.
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    out += pair;
  }
  return out;
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes.data(), bytes.size());
  return digest.hex();
}

std::vector<std::pair<std::string, std::string>> installedSynthesizerPackages() {
  // The single quotes keep the shell from expanding ${Package} and ${Version}, and the doubled
  // backslash leaves the newline escape for dpkg-query to interpret.
  std::string command = "dpkg-query -W -f='${Package} ${Version}\\n'";
  for (const char* package : kPackages) command += std::string(" ") + package;
  // The deleter closes the pipe if something below throws.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) throw std::runtime_error("cannot run dpkg-query");
  std::vector<std::pair<std::string, std::string>> packages;
  char line[256];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::istringstream words(line);
    std::string name, version;
    if (words >> name >> version) packages.emplace_back(name, version);
  }
  // Releasing the pointer first lets pclose be called here for its exit status without the deleter
  // closing the pipe a second time. The count catches what the status may not: a package listed
  // without a version gives a line with one word, which the loop drops.
  if (pclose(pipe.release()) != 0 || packages.size() != std::size(kPackages)) {
    throw std::runtime_error("dpkg-query does not know every synthesizer package");
  }
  return packages;
}

std::string manifestText(const Manifest& manifest) {
  std::ostringstream out;
  out << "# The lip-sync networks and tables in this folder, fitted by tools/lipsync_networks\n"
         "# on synthesizer speech and remade by scripts/fit-lipsync.\n"
         "# package <name> <version>: what the fit's speech was made with\n"
         "# file <name> <bytes> <SHA-256>\n";
  for (const auto& [name, version] : manifest.packages) out << "package " << name << ' ' << version << '\n';
  for (const ManifestFile& f : manifest.files) out << "file " << f.name << ' ' << f.size << ' ' << f.sha256 << '\n';
  return out.str();
}

Manifest parseManifest(std::string_view text) {
  Manifest manifest;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream words(line);
    std::string kind, name, rest;
    words >> kind >> name;
    // Skipping whitespace at the end of the line reaches its end and clears good(), while a
    // further word leaves it set. So "package a b" is accepted, and "package a b c" falls through
    // to the throw.
    if (kind == "package" && words >> rest && !(words >> std::ws).good()) {
      manifest.packages.emplace_back(name, rest);
      continue;
    }
    ManifestFile file{name, 0, ""};
    // The hash is checked for its length of 64 characters, not for being hex. A size that is not a
    // number fails the extraction and so refuses the line.
    if (kind == "file" && words >> file.size >> file.sha256 && file.sha256.size() == 64 && !(words >> std::ws).good()) {
      manifest.files.push_back(std::move(file));
      continue;
    }
    throw std::runtime_error("manifest line not understood: " + line);
  }
  return manifest;
}

}  // namespace lipsync_networks
