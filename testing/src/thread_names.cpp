#include "testkit/thread_names.h"

#include <filesystem>
#include <fstream>

namespace testkit {

std::vector<std::string> threadNames() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace testkit
