#pragma once

#include <cstddef>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tacx::core {

// An unordered set that keeps the nodes of erased members for later inserts, so
// that members coming and going frame after frame allocate nothing once seen.
template <class T>
class NodeReusingSet {
 public:
  using Set = std::unordered_set<T>;

  const Set& members() const { return set_; }
  std::size_t size() const { return set_.size(); }
  bool empty() const { return set_.empty(); }

  void insert(const T& value) {
    if (set_.contains(value)) return;
    if (spare_.empty()) {
      set_.insert(value);
      return;
    }
    typename Set::node_type node = std::move(spare_.back());
    spare_.pop_back();
    node.value() = value;
    set_.insert(std::move(node));
  }

  std::size_t erase(const T& value) {
    typename Set::node_type node = set_.extract(value);
    if (node.empty()) return 0;
    spare_.push_back(std::move(node));
    return 1;
  }

 private:
  Set set_;
  std::vector<typename Set::node_type> spare_;
};

}  // namespace tacx::core
