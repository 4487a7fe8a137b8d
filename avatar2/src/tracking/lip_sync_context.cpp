/*
 * Polls the host's viseme callback and republishes an accepted record as parallel name and weight
 * lists; a refused poll leaves the previous visemes, names and weights untouched.
 */
#include "tracking/lip_sync_context.h"

#include <algorithm>

namespace tracking {

namespace {
constexpr std::size_t kPairs = 16;
constexpr std::string_view kLaughter = "laughter";
}  // namespace

LipSyncContext::LipSyncContext(const kyxAvatar2LipSyncContext& record, const VisemeNames& names)
    : record_(record), visemes_{}, visemeNames_(names) {
  // Before the first accepted record getVisemes gives full weight to viseme 0 and zero to the
  // others.
  visemes_.visemes[0] = 1.0f;
}

void LipSyncContext::update() {
  kyxAvatar2Visemes received{};
  if (record_.visemeCallback == nullptr || !record_.visemeCallback(&received, record_.context)) return;
  visemes_ = received;
  weights_.resize(kPairs);
  names_.resize(kPairs);
  for (std::size_t i = 0; i < visemeNames_.size(); ++i) {
    names_[i] = visemeNames_[i];
    weights_[i] = visemes_.visemes[i];
  }
  names_[15] = kLaughter;
  weights_[15] = visemes_.laughter;
}

void LipSyncContext::getVisemes(float (&out)[15]) const { std::copy_n(visemes_.visemes, 15, out); }

}  // namespace tracking
