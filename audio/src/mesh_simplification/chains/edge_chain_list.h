#pragma once

#include <cstdint>
#include <cstring>

#include "mesh_simplification/editable_mesh.h"
#include "mesh_simplification/record_array.h"

namespace kyxa::math {

// A candidate diffraction edge: mesh edge indices, nine of them inline.
using EdgeChain = IndexList;

// A growable list of edge chains. Removing a chain frees its storage and moves the
// last chain into its place.
class EdgeChainList {
 public:
  EdgeChainList() = default;
  EdgeChainList(const EdgeChainList&) = delete;
  EdgeChainList& operator=(const EdgeChainList&) = delete;
  ~EdgeChainList() { clear(); }

  std::uint32_t size() const { return chains_.size(); }
  bool empty() const { return chains_.size() == 0; }
  EdgeChain& operator[](std::uint32_t i) { return chains_[i]; }
  const EdgeChain& operator[](std::uint32_t i) const { return chains_[i]; }
  EdgeChain* begin() { return chains_.begin(); }
  EdgeChain* end() { return chains_.end(); }
  const EdgeChain* begin() const { return chains_.begin(); }
  const EdgeChain* end() const { return chains_.end(); }

  bool reserve(std::uint32_t n) { return chains_.reserve(n); }
  // A new empty chain at the end; null when memory is short.
  EdgeChain* append() { return chains_.append(); }
  // False when memory is short (the list keeps what it had).
  bool appendCopy(const EdgeChain& chain) {
    EdgeChain* copy = chains_.append();
    if (!copy) return false;
    for (std::uint32_t e : chain) {
      if (!copy->append(e)) {
        copy->clear();
        chains_.truncate(chains_.size() - 1);
        return false;
      }
    }
    return true;
  }
  void remove(std::uint32_t i) {
    const std::uint32_t last = chains_.size() - 1;
    chains_[i].clear();
    if (i != last) std::memcpy(static_cast<void*>(&chains_[i]), static_cast<const void*>(&chains_[last]), sizeof(EdgeChain));
    chains_.truncate(last);
  }
  void swap(std::uint32_t i, std::uint32_t j) {
    alignas(EdgeChain) unsigned char held[sizeof(EdgeChain)];
    std::memcpy(held, static_cast<const void*>(&chains_[i]), sizeof(EdgeChain));
    std::memcpy(static_cast<void*>(&chains_[i]), static_cast<const void*>(&chains_[j]), sizeof(EdgeChain));
    std::memcpy(static_cast<void*>(&chains_[j]), held, sizeof(EdgeChain));
  }
  void clear() {
    for (EdgeChain& chain : chains_) chain.clear();
    chains_.truncate(0);
  }

 private:
  RecordArray<EdgeChain> chains_;
};

}  // namespace kyxa::math
