// store_seed_writer <folder>: writes key-store files as the tool leaves them, after a
// first registration and after a second one for another program, and one whose texts
// hold every escaped byte.
#include <string>

#include "file_key_store.h"
#include "scheme_registration.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  linkbinder::FileKeyStore first(folder + "/registered.txt", "HKEY_CLASSES_ROOT");
  linkbinder::registerScheme(first, "/opt/first/app");
  linkbinder::FileKeyStore second(folder + "/registered_twice.txt", "HKEY_CLASSES_ROOT");
  linkbinder::registerScheme(second, "/opt/first/app");
  linkbinder::registerScheme(second, "/opt/second/app \"quoted\"");

  linkbinder::FileKeyStore bytes(folder + "/escaped.txt", "HKEY_CLASSES_ROOT");
  std::string every;
  for (int c = 0; c < 256; ++c) every += static_cast<char>(c);
  if (bytes.createKey("Orbiscope\\Shell\\Open\\command") != linkbinder::kSuccess) return 1;
  return bytes.setValue("Orbiscope\\Shell\\Open\\command", every, every) == linkbinder::kSuccess ? 0 : 1;
}
