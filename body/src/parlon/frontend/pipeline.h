#pragma once
// Owns the elements of one front-end chain, links them and feeds them raw blocks.

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "parlon/frontend/handler.h"

namespace lumora::parlon::frontend {

class IncompatibleTypesException : public std::logic_error {
 public:
  IncompatibleTypesException() : std::logic_error("Pipeline's handler types are incompatible") {}
};

class PipelineNotFinalizedException : public std::logic_error {
 public:
  PipelineNotFinalizedException() : std::logic_error("Call finalize() before using the pipeline") {}
};

class Pipeline {
 public:
  // Appends an element that shares ownership with the caller.
  void add(std::shared_ptr<ContextBase> element);
  // Appends a new shared element moved from the given one.
  template <typename Element>
    requires std::is_base_of_v<ContextBase, std::remove_cvref_t<Element>> &&
             (!std::is_lvalue_reference_v<Element>)
  void add(Element&& element) {
    add(std::shared_ptr<ContextBase>(std::make_shared<std::remove_cvref_t<Element>>(std::move(element))));
  }

  // Links the elements and checks that their types fit; throws
  // IncompatibleTypesException when they do not.
  void finalize();
  bool finalized() const { return first_ != nullptr; }

  void process(std::uint64_t position, const SampleBlock& block);
  void flush();
  void reset();

 private:
  std::vector<std::shared_ptr<ContextBase>> handlers_;
  ContextLink<SampleBlock>* first_ = nullptr;
};

}  // namespace lumora::parlon::frontend
