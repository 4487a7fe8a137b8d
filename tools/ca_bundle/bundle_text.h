#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The text of the built-in certificate bundle: comment lines, then blank-separated
// entries, each a name line followed by a key pin ("sha256/<base64>") or by one
// certificate in PEM form.
namespace ca_bundle_tool {

struct Entry {
  std::string_view name;
  std::string_view pin;       // set for a key pin
  std::string_view fileName;  // set for a certificate: its file in the certificate directory
};

// The bundle's entries, in order.
const std::vector<Entry>& bundleEntries();

struct BundleText {
  std::string text;
  std::vector<std::string> missing;  // "<name> (<file>)" of each certificate not found
};

// Builds the text from the certificates of directory; a certificate whose file is
// missing, or holds no PEM certificate, is left out and listed as missing.
BundleText buildBundleText(const std::filesystem::path& directory);

// The PEM form: comment lines ("#"), then every certificate of the directory's ".crt"
// files in the order of their names, one after another.
std::string buildPemBundleText(const std::filesystem::path& directory);

}  // namespace ca_bundle_tool
