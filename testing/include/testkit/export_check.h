#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

// Names of the functions and data a C header declares: top-level declarations with a
// parameter list and extern object declarations, outside typedefs, bodies and
// preprocessor lines.
std::vector<std::string> declaredSymbols(std::string_view headerText);

// A symbol by the name its header declares: a C++ symbol demangled without its
// parameter list ("_ZN2ns3RunEv" is "ns::Run"); plain names stay as they are.
std::string sourceName(const std::string& symbol);

// Names of the dynamic symbols a shared library defines, as `nm -D --defined-only` lists them.
std::expected<std::vector<std::string>, std::string> exportedSymbols(const std::filesystem::path& library);

struct ExportReport {
  std::vector<std::string> undocumented;  // exported but declared in no header
  std::vector<std::string> missing;       // declared but not exported
  bool ok() const { return undocumented.empty() && missing.empty(); }
};

// Compares what a library exports with what its public headers declare.
std::expected<ExportReport, std::string> checkExports(const std::filesystem::path& library,
                                                      const std::vector<std::filesystem::path>& headers);

}  // namespace testkit
