#include "frame/decode_threads.h"

#include <pthread.h>

#include <exception>

namespace texplug {

struct DecodeThreads::Job {
  DecodeThreads* owner;
  std::function<void()> work;
};

bool DecodeThreads::start(std::function<void()> work) {
  Job* job = nullptr;
  try {
    job = new Job{this, std::move(work)};
  } catch (const std::exception&) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const int failed = pthread_create(&thread, &attributes, &DecodeThreads::run, job);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete job;
    ended();
    return false;
  }
  return true;
}

// A plain thread function rather than std::thread: once the count drops, nothing
// of this library runs on the thread but the return from here.
void* DecodeThreads::run(void* argument) {
  auto* job = static_cast<Job*>(argument);
  DecodeThreads* owner = job->owner;
  try {
    job->work();
  } catch (...) {
    // A decode that fails in any way leaves its plug-in's decoded flag clear.
  }
  delete job;
  owner->ended();
  return nullptr;
}

void DecodeThreads::ended() {
  std::lock_guard lock(mutex_);
  if (--running_ == 0) allEnded_.notify_all();
}

void DecodeThreads::waitForAll() {
  std::unique_lock lock(mutex_);
  allEnded_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace texplug
