#pragma once

#include <cstdint>

#include "download_share/body_budget.h"

namespace avatar::http {

using BodyLimits = download_share::BodyLimits;
using BodyBudget = download_share::BodyBudget;

// The runtime's body limits. One body: nothing larger parses, so a larger body, or a
// larger announced length, fails the transfer without a retry (a retry brings the same
// body). All bodies in flight together: shared fairly among the hosts (BodyBudget); the
// transfer refused by it fails and is retried as any failure is.
inline constexpr BodyLimits kBodyLimits{std::uint64_t{1} << 30, std::uint64_t{2} << 30};

// The header lines (and trailers) one request may keep, its redirects and retries
// included: libcurl bounds the lines before a body, but not the trailers after one.
inline constexpr std::uint64_t kMaxHeaderBytes = std::uint64_t{1} << 20;

}  // namespace avatar::http
