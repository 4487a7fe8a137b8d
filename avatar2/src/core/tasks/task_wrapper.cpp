/*
 * Answers the priority of a queue entry and runs tasks made of two callables. A missing callable
 * or an exception from one is logged here and does not reach the thread that runs the task.
 */
#include "core/tasks/task_wrapper.h"

#include <exception>

#include "core/tasks/task_log.h"

namespace avatar::tasks {

std::int32_t TaskWrapper::priority() const {
  if (task) return task->priority;
  KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "No task for priority! Returning `Invalid`.");
  return -1;
}

std::int32_t TaskWrapper::LambdaTaskWrapper::process() {
  // Calling an empty std::function would throw std::bad_function_call; this test ends the task
  // with a clearer message.
  if (!process_) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource,
               "Lambda process invoked without `process` function! Removing from queue.");
    return kTaskComplete;
  }
  try {
    // Passed on unchanged: a value other than kTaskComplete makes processEntry keep the entry for
    // another run.
    return process_();
  } catch (const std::exception& error) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource,
               "Exception thrown from lambda task process call (%s) - marking complete", error.what());
  } catch (...) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource,
               "Unknown exception thrown from lambda task process call - marking complete");
  }
  // Both handlers end up here. Reporting completion keeps a throwing callable from being run
  // again; the submitter's future becomes ready and does not carry the exception.
  return kTaskComplete;
}

void TaskWrapper::LambdaTaskWrapper::notify() {
  if (!notify_) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "Lambda notify invoked without `notify` function!");
    return;
  }
  try {
    notify_();
  } catch (const std::exception& error) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "Exception thrown from lambda task notify call (%s)",
               error.what());
  } catch (...) {
    KYX_LOG_AS(logger::Level::Critical, kTaskQueueSource, "Unknown exception thrown from lambda task notify call");
  }
}

}  // namespace avatar::tasks
