/*
 * Reads the names of this process's threads from Linux's /proc, and waits for a given number of
 * them to carry a name.
 */
#include "testkit/thread_names.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testkit {

std::vector<std::string> threadNames() {
  std::vector<std::string> names;
  // If the task directory cannot be opened, the iterator starts at its end and the result is
  // empty.
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(std::move(name));
  }
  return names;
}

int threadsNamedOnce(const std::string& name, int expected) {
  const auto count = [&] {
    const auto names = threadNames();
    return int(std::count(names.begin(), names.end(), name));
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Counting comes before the first sleep, so a count that already fits returns at once. After two
  // seconds the last count is returned as it is, which lets a caller's assertion show the real
  // number. The kernel keeps 15 characters of a thread name, so a longer name matches nothing.
  int now = count();
  while (now != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    now = count();
  }
  return now;
}

}  // namespace testkit
