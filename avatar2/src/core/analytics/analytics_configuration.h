#pragma once

#include <cstdint>
#include <string>

#include "kyxAvatar2/kyxAvatar2_System.h"

namespace avatar::analytics {

// What start-up tells the analytics logger about this run.
struct AnalyticsConfiguration {
  std::string clientSdkVersion;   // the host's five version numbers, dotted
  std::string runtimeSdkVersion;  // this runtime's, dotted
  std::string clientVersion;
  std::string clientInfo;
  std::uint32_t normalWorkerCount = 0;
  std::string clientColor;  // "#" and the three components times 255 in hexadecimal
  std::uint32_t startupFlags = 0;
  std::string runIdentifier;  // a fresh random UUID
  std::string vrSubsystem;
  std::string last;  // always empty
};

// The configuration of the run the start-up record begins.
AnalyticsConfiguration makeAnalyticsConfiguration(const kyxAvatar2InitializeInfo& init);

}  // namespace avatar::analytics
