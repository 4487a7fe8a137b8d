#pragma once

namespace tracking {

// Runs a call that answers bool for a caller in C: anything thrown becomes false.
template <class Call>
bool guarded(Call call) noexcept {
  try {
    return call();
  } catch (...) {
    return false;
  }
}

}  // namespace tracking
