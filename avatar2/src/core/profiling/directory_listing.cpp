#include "core/profiling/directory_listing.h"

#include <dirent.h>

#include <memory>
#include <string_view>

namespace utils {

std::set<std::string> listDirectory(const std::string& searchPrefix) {
  const std::size_t separator = searchPrefix.rfind('/');
  const std::string directory =
      separator == std::string::npos ? std::string(".") : searchPrefix.substr(0, separator + 1);
  const std::string_view namePrefix = separator == std::string::npos
                                          ? std::string_view(searchPrefix)
                                          : std::string_view(searchPrefix).substr(separator + 1);

  std::set<std::string> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> search(opendir(directory.c_str()), closedir);
  if (!search) return names;
  while (const dirent* entry = readdir(search.get())) {
    const std::string_view name(entry->d_name);
    if (name.starts_with(namePrefix)) names.emplace(name);
  }
  return names;
}

}  // namespace utils
