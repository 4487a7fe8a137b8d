#pragma once
// A lip-sync audio fuzz input: byte 0 picks the lip-sync type (1 + byte % 24 % 3)
// and the sample rate (kLipSyncRates[byte % 24 / 3]), byte 1 the buffer size
// (kLipSyncBufferSizes[byte % 2]); then steps, each one byte b:
//   b % 4 == 0: stage audio of format b / 4 % 4, two bytes of frame count (little
//               endian, at most 512 taken) and the frames (as many as the input
//               still holds);
//   b % 4 == 1: the same, then read the visemes;
//   b % 4 == 2: read the visemes;
//   b % 4 == 3: signal kLipSyncSignals[b / 4 % 6] with the next two bytes as
//               signed arguments.
#include <array>
#include <cstdint>

inline constexpr std::array<std::uint64_t, 8> kLipSyncRates = {16000, 48000, 44100, 8000, 22050, 32000, 96000, 11025};
// Two buffer sizes only, since each choice of options keeps a context of its own.
inline constexpr std::array<std::uint64_t, 2> kLipSyncBufferSizes = {480, 1};
// The lip-sync signals and one past them; calibration (5) belongs to body tracking.
inline constexpr std::array<std::int32_t, 6> kLipSyncSignals = {0, 1, 2, 3, 4, 6};

enum LipSyncStep : std::uint8_t { kStage = 0, kStageAndRead = 1, kRead = 2, kSignal = 3 };
