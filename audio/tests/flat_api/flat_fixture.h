#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QuenbyXRAudio.h"
#include "testkit/library_fixture.h"

// The library loaded as a host loads it. FLAT(kyxAudio_X) is the export with its
// declared type.
class FlatApi : public testkit::LibraryFixture {
 protected:
  FlatApi();
  void TearDown() override;

  // A context initialised for voices x rate x block (flags 0).
  kyxAudioFlatContext* createContext(int voices = 2, int rate = 48000, int block = 256);
  static kyxAudioFlatConfiguration configuration(int voices, int rate, int block) {
    return {20, voices, rate, block, 0};
  }

  // Runs the call with standard error captured into logged().
  template <class Call>
  auto logging(Call call) {
    ::testing::internal::CaptureStderr();
    auto result = call();
    log_ = ::testing::internal::GetCapturedStderr();
    return result;
  }
  const std::string& logged() const { return log_; }

  std::vector<kyxAudioFlatContext*> contexts;

 private:
  std::string log_;
};

#define FLAT(name) exported<decltype(&::name)>(#name)
