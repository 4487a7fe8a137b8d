#include "frame/decode_threads.h"

#include <exception>

namespace texplug {

bool DecodeThreads::start(std::function<void()> work) {
  std::function<void()>* job = nullptr;
  try {
    job = new std::function<void()>(std::move(work));
    std::lock_guard lock(mutex_);
    reapEnded();
    threads_.reserve(threads_.size() + 1);
    pthread_t thread;
    if (pthread_create(&thread, nullptr, &DecodeThreads::run, job) != 0) {
      delete job;
      return false;
    }
    threads_.push_back(thread);
    return true;
  } catch (const std::exception&) {
    delete job;
    return false;
  }
}

void* DecodeThreads::run(void* argument) {
  auto* work = static_cast<std::function<void()>*>(argument);
  try {
    (*work)();
  } catch (...) {
    // A decode that fails in any way leaves its plug-in's decoded flag clear.
  }
  delete work;
  return nullptr;
}

void DecodeThreads::reapEnded() {
  std::erase_if(threads_, [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
}

void DecodeThreads::waitForAll() {
  std::vector<pthread_t> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
}

}  // namespace texplug
