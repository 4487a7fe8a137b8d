#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

#include "testkit/background_program.h"

// A process stopped inside a file write, for tests of what a killed writer leaves.
namespace testkit {

// In the writing program: caps the files this process writes at `bytes`. A write that
// reaches past the cap stops its thread inside that write (the file open, part of it
// written), after "halted" is printed on standard output, until a signal ends the
// process.
void haltWritesPast(std::size_t bytes);

// In the test: starts the writing program and waits until it has halted; the error
// says why it did not (it ended, or printed nothing within 30 s).
std::expected<BackgroundProgram, std::string> startHaltedWriter(const std::vector<std::string>& argv);

}  // namespace testkit
