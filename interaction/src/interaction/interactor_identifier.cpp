/*
 * Numbers interactors 0, 1, 2 and so on across the process.
 */
#include "interaction/interactor.h"

namespace tacx::interaction::detail {

std::int32_t nextInteractorIdentifier() {
  static std::int32_t next = 0;
  return next++;
}

}  // namespace tacx::interaction::detail
