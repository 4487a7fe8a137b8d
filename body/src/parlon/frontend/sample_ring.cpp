#include "parlon/frontend/sample_ring.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace lumora::parlon::frontend {

void SampleRing::reserve(std::uint64_t n) {
  if (capacity() - size_ >= n) return;  // appending wraps around the end
  linearise();
  storage_.resize(size_ + n);
  tail_ = size_;
}

void SampleRing::append(const float* values, std::uint64_t n) {
  if (n > capacity() - size_) throw std::bad_alloc();
  for (std::uint64_t done = 0; done < n;) {
    const std::uint64_t run = std::min(n - done, capacity() - tail_);
    std::copy_n(values + done, run, storage_.begin() + static_cast<std::ptrdiff_t>(tail_));
    done += run;
    tail_ += run;
    if (tail_ == capacity()) tail_ = 0;
  }
  size_ += n;
}

const float* SampleRing::front(std::uint64_t n) {
  if (n > size_) throw std::out_of_range("Not enough items available");
  if (capacity() - head_ < n) linearise();
  return storage_.data() + head_;
}

void SampleRing::drop(std::uint64_t n) {
  if (n > size_) throw std::out_of_range("Not enough elements available to skip");
  size_ -= n;
  head_ = size_ == 0 ? 0 : (head_ + n) % capacity();
  if (size_ == 0) tail_ = 0;
}

void SampleRing::clear() {
  size_ = head_ = tail_ = 0;
}

void SampleRing::linearise() {
  if (head_ != 0 && size_ != 0) {
    std::rotate(storage_.begin(), storage_.begin() + static_cast<std::ptrdiff_t>(head_), storage_.end());
  }
  head_ = 0;
  tail_ = capacity() == 0 ? 0 : size_ % capacity();
}

}  // namespace lumora::parlon::frontend
