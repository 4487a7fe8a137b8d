/*
 * Passes checked conditions to a replaceable handler that starts out ignoring them.
 */
#include "core/assert_condition.h"

namespace tacx::core {
namespace {

void ignore(bool) {}

}  // namespace

AssertHandler assertHandler = &ignore;

void assertCondition(bool condition) { assertHandler(condition); }

}  // namespace tacx::core
