/*
 * Builds two texts from a directory of certificate files, both through readPemCertificate.
 * buildBundleText follows the fixed entry table and reports what it could not find, while
 * buildPemBundleText takes the ".crt" files that are there and reports nothing. Both put the
 * directory's path into their opening comment, so the same certificates under another path give a
 * different text.
 */
#include "bundle_text.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace ca_bundle_tool {
namespace {

// Compared with whole lines once blanks and carriage returns are cut from the end, so an indented
// marker or one with other words does not match.
constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
constexpr std::string_view kEnd = "-----END CERTIFICATE-----";

// The first PEM certificate of a file, with its line ends normalised.
std::optional<std::string> readPemCertificate(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string pem, line;
  bool inside = false;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line == kBegin) inside = true;
    // Lines before the first begin marker are dropped, and both marker lines are kept.
    if (inside) pem += line + '\n';
    if (inside && line == kEnd) return pem;
  }
  // Also reached when the end marker is absent: a half-read certificate counts as none.
  return std::nullopt;
}

}  // namespace

// The table is built on the first call and shared afterwards. An entry sets either its pin or its
// file name, and its place here is its place in the text.
const std::vector<Entry>& bundleEntries() {
  // The two pins are placeholders of the right form: nothing in the runtime reads them.
  static const std::vector<Entry> entries{
      {"TestSPKI", "sha256/7AW5aHJikJb4vU877BvPPaGgJ0dt7cAdhjqmemMLjD0=", {}},
      {"UserTrustRSACertificationAuthority", {}, "USERTrust_RSA_Certification_Authority.crt"},
      {"UserTrustECCCertificationAuthority", {}, "USERTrust_ECC_Certification_Authority.crt"},
      {"ComodoRSACertificationAuthority", {}, "COMODO_RSA_Certification_Authority.crt"},
      {"ComodoECCCertificationAuthority", {}, "COMODO_ECC_Certification_Authority.crt"},
      {"DigiCertAssuredIDRoot", {}, "DigiCert_Assured_ID_Root_CA.crt"},
      {"DigiCertAssuredIDRootG2", {}, "DigiCert_Assured_ID_Root_G2.crt"},
      {"DigiCertAssuredIDRootG3", {}, "DigiCert_Assured_ID_Root_G3.crt"},
      {"DigiCertGlobalRoot", {}, "DigiCert_Global_Root_CA.crt"},
      {"DigiCertGlobalRootG2", {}, "DigiCert_Global_Root_G2.crt"},
      {"DigiCertGlobalRootG3", {}, "DigiCert_Global_Root_G3.crt"},
      {"DigiCertECCSecureServerCA", {}, "DigiCert_ECC_Secure_Server_CA.crt"},
      {"DigiCertEVRoot", {}, "DigiCert_High_Assurance_EV_Root_CA.crt"},
      {"DigiCertTrustedRootG4", {}, "DigiCert_Trusted_Root_G4.crt"},
      {"GlobalSignRootCA", {}, "GlobalSign_Root_CA.crt"},
      {"GlobalSignRootCA_R2", {}, "GlobalSign_Root_CA_-_R2.crt"},
      {"GlobalSignRootCA_R3", {}, "GlobalSign_Root_CA_-_R3.crt"},
      {"WebServiceBackupPin", "sha256/OUM/yjJkdflG13h3QnxingKTmh2Y32IxrQiyRmNex4I=", {}},
  };
  return entries;
}

BundleText buildBundleText(const std::filesystem::path& directory) {
  BundleText bundle;
  std::ostringstream text;
  text << "# Built-in certificate bundle of the avatar runtime: public root certificates\n"
       << "# and key pins, one entry each, separated by blank lines.\n"
       << "# Generated at build time from " << directory.string() << ".\n";
  for (const Entry& entry : bundleEntries()) {
    std::string body;
    if (!entry.pin.empty()) {
      body = std::string(entry.pin) + '\n';
    } else if (auto pem = readPemCertificate(directory / entry.fileName)) {
      body = *pem;
    } else {
      // Skipping the rest of the loop keeps a name line without a body out of the text.
      bundle.missing.push_back(std::string(entry.name) + " (" + std::string(entry.fileName) + ")");
      continue;
    }
    // The blank line goes before the entry and the body brings its own line end, so a pin entry
    // adds a blank line, its name and its pin.
    text << '\n' << entry.name << '\n' << body;
  }
  bundle.text = text.str();
  return bundle;
}

std::string buildPemBundleText(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> files;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty loop instead of an
  // exception; the result is then the comment lines alone.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.path().extension() == ".crt") files.push_back(entry.path());
  // Directory iteration has no set order; sorting makes the text repeatable.
  std::sort(files.begin(), files.end());
  std::ostringstream text;
  text << "# Built-in certificate bundle of the first-generation avatar runtime: the public\n"
       << "# root certificates of " << directory.string() << ", in PEM form.\n";
  for (const auto& file : files)
    if (auto pem = readPemCertificate(file)) text << *pem;
  return text.str();
}

}  // namespace ca_bundle_tool
