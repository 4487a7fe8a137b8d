// Writes the runtime's built-in certificate bundle as one zstd frame, or, with --pem,
// the first-generation runtime's bundle as plain PEM text.
#include <zstd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <vector>

#include "bundle_text.h"

namespace {

int writePem(const char* output, const char* directory) {
  const std::string text = ca_bundle_tool::buildPemBundleText(directory);
  if (text.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    std::cerr << "kyx_ca_bundle: no certificate in " << directory << "\n";
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "kyx_ca_bundle: cannot write " << output << "\n";
    std::remove(output);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string_view(argv[1]) == "--pem") return writePem(argv[2], argv[3]);
  if (argc != 3) {
    std::cerr << "usage: kyx_ca_bundle <output.zst> <certificate directory>\n"
              << "       kyx_ca_bundle --pem <output.pem> <certificate directory>\n";
    return 2;
  }
  const ca_bundle_tool::BundleText bundle = ca_bundle_tool::buildBundleText(argv[2]);
  // A certificate the system's trust store does not list is left out of the bundle; the
  // build goes on with the others.
  for (const std::string& missing : bundle.missing) {
    std::cout << "kyx_ca_bundle: the built-in certificate bundle leaves out " << missing
              << ": this system's trust store (" << argv[2] << ") does not list that certificate\n";
  }
  if (!bundle.missing.empty()) {
    std::size_t certificates = 0;
    for (const ca_bundle_tool::Entry& entry : ca_bundle_tool::bundleEntries()) certificates += entry.pin.empty();
    std::cout << "kyx_ca_bundle: the bundle keeps its other " << certificates - bundle.missing.size()
              << " certificates, which the avatar runtime's HTTPS downloads trust\n";
  }

  // One-shot compression records the content size in the frame header.
  std::vector<char> frame(ZSTD_compressBound(bundle.text.size()));
  const std::size_t size = ZSTD_compress(frame.data(), frame.size(), bundle.text.data(), bundle.text.size(), 19);
  if (ZSTD_isError(size)) {
    std::cerr << "kyx_ca_bundle: compression failed: " << ZSTD_getErrorName(size) << "\n";
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(frame.data(), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::cerr << "kyx_ca_bundle: cannot write " << argv[1] << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
