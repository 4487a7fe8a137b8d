#pragma once
// Element framework of the audio front end: frames, the typed links between
// elements and the handler base that every element derives from.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace lumora::parlon::frontend {

// A non-owning view of one frame, valid only during the call that receives it.
template <typename T, int Tag>
struct Frame {
  const T* data = nullptr;
  std::uint64_t size = 0;
};

using FloatFrame = Frame<float, 0>;
// A raw block of input samples: pointer and count (any count, also 0).
using SampleBlock = std::pair<const float*, std::size_t>;

class ContextBase {
 public:
  virtual ~ContextBase() = default;
  // Connects this element to the one after it (null for the last); the pipeline
  // calls it while linking. Elements without an output ignore it.
  virtual void attach(ContextBase* next) { (void)next; }
};

// The input side of an element that accepts In frames.
template <typename In>
class ContextLink : public virtual ContextBase {
 public:
  virtual void skip(std::uint64_t count) = 0;
  virtual void process(std::uint64_t position, const In& frame) = 0;
  virtual void flush() = 0;
  virtual void reset() = 0;
  virtual bool validate() = 0;
};

template <typename In, typename Out>
class Handler : public ContextLink<In> {
 public:
  void attach(ContextBase* next) override {
    nextBase_ = next;
    next_ = dynamic_cast<ContextLink<Out>*>(next);
  }

  void skip(std::uint64_t count) override { doSkip(next_, count); }
  void process(std::uint64_t position, const In& frame) override {
    const In copy = frame;
    doProcess(next_, position, copy);
  }
  void flush() override { doFlush(next_); }
  void reset() override {
    doReset();
    if (next_ != nullptr) next_->reset();
  }
  bool validate() override {
    if (nextBase_ == nullptr) return true;
    return next_ != nullptr && next_->validate();
  }

 protected:
  virtual void doSkip(ContextLink<Out>* next, std::uint64_t count) {
    (void)next;
    (void)count;
  }
  virtual void doProcess(ContextLink<Out>* next, std::uint64_t position, const In& frame) = 0;
  virtual void doFlush(ContextLink<Out>* next) {
    if (next != nullptr) next->flush();
  }
  virtual void doReset() {}

  ContextLink<Out>* nextLink() const { return next_; }

 private:
  ContextBase* nextBase_ = nullptr;
  ContextLink<Out>* next_ = nullptr;
};

using FloatHandler = Handler<FloatFrame, FloatFrame>;

}  // namespace lumora::parlon::frontend
