// A library linked without the exit keeper, whose static registers its destructor at exit:
// the ELF check must reject it (the case lifecycle.elf_check.rejects_exit_registrations).
#include <string>

extern "C" [[gnu::visibility("default")]] const char* lifecycle_exit_registering_text() {
  static const std::string text(40, 'x');
  return text.c_str();
}
