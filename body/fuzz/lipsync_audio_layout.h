#pragma once
// A lip-sync audio fuzz input: byte 0 picks the lip-sync type (1 + byte % 3) and
// the sample rate (kLipSyncRates[byte / 3 % 8]), byte 1 the buffer size
// (kLipSyncBufferSizes[byte % 8]); then steps, each one byte b:
//   b % 4 == 0: stage audio of format b / 4 % 4, two bytes of frame count (little
//               endian) and the frames (as many as the input still holds);
//   b % 4 == 1: the same, then read the visemes;
//   b % 4 == 2: read the visemes;
//   b % 4 == 3: signal kLipSyncSignals[b / 4 % 6] with the next two bytes as
//               signed arguments.
#include <array>
#include <cstdint>

inline constexpr std::array<std::uint64_t, 8> kLipSyncRates = {16000, 48000, 44100, 8000, 22050, 32000, 96000, 11025};
inline constexpr std::array<std::uint64_t, 8> kLipSyncBufferSizes = {160, 480, 512, 1024, 1, 4096, 32768, 0};
// The lip-sync signals and one past them; calibration (5) belongs to body tracking.
inline constexpr std::array<std::int32_t, 6> kLipSyncSignals = {0, 1, 2, 3, 4, 6};

enum LipSyncStep : std::uint8_t { kStage = 0, kStageAndRead = 1, kRead = 2, kSignal = 3 };
