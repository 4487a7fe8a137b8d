#pragma once

#include <expected>
#include <string>
#include <vector>

namespace testkit {

struct ProgramResult {
  int exitCode = -1;   // the exit status, or -1 when a signal ended the program
  std::string output;  // what it wrote to standard output
};

// Runs a program (found on PATH when the name has no slash) with arguments and no
// shell, and collects its standard output. The error says why it could not start.
std::expected<ProgramResult, std::string> runProgram(const std::vector<std::string>& argv);

}  // namespace testkit
