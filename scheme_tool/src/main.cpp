// Linkbinder: registers the application's URL scheme for a program, so that links
// of the scheme start it with the link as its argument.
//   Linkbinder <ignored> <program path>
// Reports on standard output ("Created", "error", "Error code: N", no line breaks)
// and always exits 0 once it ran; the system's text for an error code goes to
// standard error.
#include <cstdio>

#include "file_key_store.h"
#include "scheme_registration.h"
#include "system_messages.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <ignored> <program path>\n", argc > 0 ? argv[0] : "Linkbinder");
    return 2;
  }
  const auto storeFile = linkbinder::defaultStoreFile();
  if (!storeFile) {
    std::fprintf(stderr, "Linkbinder: neither XDG_CONFIG_HOME nor HOME names a directory for the key store\n");
    return 2;
  }
  linkbinder::FileKeyStore store(*storeFile, "HKEY_CLASSES_ROOT");
  const linkbinder::RegistrationReport report = linkbinder::registerScheme(store, argv[2]);
  std::fwrite(report.output.data(), 1, report.output.size(), stdout);
  std::fflush(stdout);
  if (!report.systemText.empty()) std::fprintf(stderr, "%s\n", report.systemText.c_str());
  return 0;
}
