#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace runtime_rig::compiler {

// A small set of pointers that iterates in insertion order, so that chains, their ends
// and their dependencies are visited the same way on every compilation.
template <typename T>
class OrderedSet {
 public:
  bool insert(T* item) {
    if (contains(item)) return false;
    items_.push_back(item);
    return true;
  }
  bool erase(T* item) {
    const auto found = std::find(items_.begin(), items_.end(), item);
    if (found == items_.end()) return false;
    items_.erase(found);
    return true;
  }
  bool contains(const T* item) const { return std::find(items_.begin(), items_.end(), item) != items_.end(); }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

}  // namespace runtime_rig::compiler
