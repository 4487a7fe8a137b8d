#pragma once

namespace testkit {

// The absolute form of a path the build gives relative to its own folder (the folder
// holding CMakeCache.txt, found above the running program), so that no compiled file
// carries the folder the checkout happens to be in. The answer stays valid for the
// rest of the process.
const char* builtPath(const char* relative);

}  // namespace testkit
