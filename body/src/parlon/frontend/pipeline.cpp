#include "parlon/frontend/pipeline.h"

namespace lumora::parlon::frontend {

void Pipeline::add(std::shared_ptr<ContextBase> element) {
  handlers_.push_back(std::move(element));
  first_ = nullptr;
}

void Pipeline::finalize() {
  first_ = nullptr;
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    handlers_[i]->attach(i + 1 < handlers_.size() ? handlers_[i + 1].get() : nullptr);
  }
  auto* first = handlers_.empty() ? nullptr : dynamic_cast<ContextLink<SampleBlock>*>(handlers_.front().get());
  if (first == nullptr || !first->validate()) throw IncompatibleTypesException();
  first_ = first;
}

void Pipeline::process(std::uint64_t position, const SampleBlock& block) {
  if (first_ == nullptr) throw PipelineNotFinalizedException();
  first_->process(position, block);
}

void Pipeline::flush() {
  if (first_ == nullptr) throw PipelineNotFinalizedException();
  first_->flush();
}

void Pipeline::reset() {
  if (first_ == nullptr) throw PipelineNotFinalizedException();
  first_->reset();
}

}  // namespace lumora::parlon::frontend
