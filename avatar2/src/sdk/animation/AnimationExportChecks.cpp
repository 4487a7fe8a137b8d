/*
 * Logs a failed parameter check and returns the error code; the caller tests the condition, which
 * arrives here only as text.
 */
#include "sdk/animation/AnimationExportChecks.h"

#include "profiling/source_log.h"

namespace animation::api {

kyxAvatar2Result require(const char* exportName, const char* condition) {
  KYX_LOG_AS(logger::Level::Error, kAnimationSource, "Bad parameter in %s. Required %s", exportName, condition);
  return kyxAvatar2Result_BadParameter;
}

}  // namespace animation::api
