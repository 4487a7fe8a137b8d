#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// The process's peak resident size (VmHWM), measured from a moment a test chooses: the
// kernel sets the peak back to the resident size when "5" is written to
// /proc/self/clear_refs, which some kernels and containers refuse.
namespace testkit {

// A field of /proc/self/status in bytes ("VmHWM", "VmRSS"); 0 when it is absent.
std::uint64_t statusBytes(std::string_view field);

// Sets the peak resident size back to the resident size now; the system's reason when
// it cannot, and then no peak measured afterwards means anything.
std::expected<void, std::string> resetPeakResidentSize();

}  // namespace testkit
