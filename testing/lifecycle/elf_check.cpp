// Reads a project library's file and fails when it asks for work at unload or exit of
// its own: a .fini_array entry other than the toolchain's (__do_global_dtors_aux, which
// runs the library's exit handlers, themselves caught by the host's interposer), such as
// a [[gnu::destructor]] function, or any call of __cxa_atexit or atexit outside the exit
// keeper (which reaches the C library's by name): the library may not import either.
// With --nodelete it also fails unless the library is linked -z nodelete.
//   lifecycle_elf_check <library> [--nodelete]
#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The toolchain's own entries: __do_global_dtors_aux, and the address sanitizer's module
// destructor, which unregisters the instrumented globals (gcc names it
// _sub_D_00099_<n>; no project code asks for a destructor at that priority).
bool toolchainDestructor(std::string_view name) {
  return name == "__do_global_dtors_aux" || name.starts_with("_sub_D_00099_");
}

class ElfFile {
 public:
  explicit ElfFile(std::vector<char> bytes) : bytes_(std::move(bytes)) {}

  bool valid() const {
    return bytes_.size() >= sizeof(Elf64_Ehdr) && std::memcmp(bytes_.data(), ELFMAG, SELFMAG) == 0 &&
           bytes_[EI_CLASS] == ELFCLASS64;
  }

  std::span<const Elf64_Shdr> sections() const {
    const auto& header = at<Elf64_Ehdr>(0);
    return {&at<Elf64_Shdr>(header.e_shoff), header.e_shnum};
  }

  std::string_view sectionName(const Elf64_Shdr& section) const {
    const auto& names = sections()[at<Elf64_Ehdr>(0).e_shstrndx];
    return &bytes_[names.sh_offset + section.sh_name];
  }

  const Elf64_Shdr* section(std::string_view name) const {
    for (const Elf64_Shdr& section : sections())
      if (sectionName(section) == name) return &section;
    return nullptr;
  }

  template <class Entry>
  std::span<const Entry> entries(const Elf64_Shdr& section) const {
    return {&at<Entry>(section.sh_offset), section.sh_size / sizeof(Entry)};
  }

  const char* string(const Elf64_Shdr& table, std::size_t offset) const {
    return &bytes_[table.sh_offset + offset];
  }

 private:
  template <class T>
  const T& at(std::size_t offset) const {
    return *reinterpret_cast<const T*>(bytes_.data() + offset);
  }

  std::vector<char> bytes_;
};

// The name of the function at address, from the full symbol table or the dynamic one.
std::string functionAt(const ElfFile& file, Elf64_Addr address) {
  for (const char* tableName : {".symtab", ".dynsym"}) {
    const Elf64_Shdr* table = file.section(tableName);
    if (table == nullptr) continue;
    const Elf64_Shdr& strings = file.sections()[table->sh_link];
    for (const Elf64_Sym& symbol : file.entries<Elf64_Sym>(*table))
      if (symbol.st_value == address && ELF64_ST_TYPE(symbol.st_info) == STT_FUNC)
        return file.string(strings, symbol.st_name);
  }
  char unnamed[32];
  std::snprintf(unnamed, sizeof unnamed, "0x%llx", static_cast<unsigned long long>(address));
  return unnamed;
}

// What each .fini_array slot points at: the relocation that fills it, or its contents.
std::vector<Elf64_Addr> finiArrayTargets(const ElfFile& file) {
  const Elf64_Shdr* array = file.section(".fini_array");
  if (array == nullptr) return {};
  std::vector<Elf64_Addr> targets;
  for (Elf64_Addr slot : file.entries<Elf64_Addr>(*array)) targets.push_back(slot);
  for (const Elf64_Shdr& section : file.sections()) {
    if (section.sh_type != SHT_RELA) continue;
    const Elf64_Shdr& symbols = file.sections()[section.sh_link];
    for (const Elf64_Rela& relocation : file.entries<Elf64_Rela>(section)) {
      if (relocation.r_offset < array->sh_addr || relocation.r_offset >= array->sh_addr + array->sh_size) continue;
      Elf64_Addr target = relocation.r_addend;
      if (ELF64_R_TYPE(relocation.r_info) == R_X86_64_64)
        target += file.entries<Elf64_Sym>(symbols)[ELF64_R_SYM(relocation.r_info)].st_value;
      targets[(relocation.r_offset - array->sh_addr) / sizeof(Elf64_Addr)] = target;
    }
  }
  return targets;
}

// The exit registrations the library's code reaches in the C library (a relocation
// naming the symbol; the linker may list a wrapped symbol that nothing uses): every one
// is a call outside the keeper.
std::vector<std::string> importedExitRegistrations(const ElfFile& file) {
  std::vector<std::string> found;
  for (const Elf64_Shdr& section : file.sections()) {
    if (section.sh_type != SHT_RELA || section.sh_link == 0) continue;
    const Elf64_Shdr& symbols = file.sections()[section.sh_link];
    if (symbols.sh_type != SHT_DYNSYM) continue;
    const Elf64_Shdr& strings = file.sections()[symbols.sh_link];
    const auto table = file.entries<Elf64_Sym>(symbols);
    for (const Elf64_Rela& relocation : file.entries<Elf64_Rela>(section)) {
      const std::size_t index = ELF64_R_SYM(relocation.r_info);
      if (index == 0 || index >= table.size()) continue;
      const std::string_view name = file.string(strings, table[index].st_name);
      if (name == "__cxa_atexit" || name == "atexit") found.emplace_back(name);
    }
  }
  return found;
}

bool linkedNodelete(const ElfFile& file) {
  const Elf64_Shdr* dynamic = file.section(".dynamic");
  if (dynamic == nullptr) return false;
  for (const Elf64_Dyn& entry : file.entries<Elf64_Dyn>(*dynamic))
    if (entry.d_tag == DT_FLAGS_1 && (entry.d_un.d_val & DF_1_NODELETE) != 0) return true;
  return false;
}

std::optional<ElfFile> read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  ElfFile file(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
  if (!file.valid()) return std::nullopt;
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  const bool wantNodelete = argc == 3 && std::string_view(argv[2]) == "--nodelete";
  if (argc != 2 && !wantNodelete) {
    std::fprintf(stderr, "usage: %s <library> [--nodelete]\n", argv[0]);
    return 2;
  }
  const std::optional<ElfFile> file = read(argv[1]);
  if (!file) {
    std::fprintf(stderr, "%s: not a 64-bit ELF file\n", argv[1]);
    return 2;
  }
  int faults = 0;
  for (Elf64_Addr target : finiArrayTargets(*file)) {
    const std::string name = functionAt(*file, target);
    if (toolchainDestructor(name)) continue;
    std::fprintf(stderr, "%s: .fini_array runs %s at unload and exit\n", argv[1], name.c_str());
    ++faults;
  }
  for (const std::string& name : importedExitRegistrations(*file)) {
    std::fprintf(stderr, "%s: calls %s outside the exit keeper\n", argv[1], name.c_str());
    ++faults;
  }
  if (wantNodelete && !linkedNodelete(*file)) {
    std::fprintf(stderr, "%s: not linked -z nodelete\n", argv[1]);
    ++faults;
  }
  return faults == 0 ? 0 : 1;
}
