/*
 * Builds random UUIDs from xoshiro256** draws. A process-wide generator is seeded from the system
 * on first use, and each thread's own generator takes its seed from that one. generate fills the
 * bytes, sets the version and variant bits and then formats the text.
 */
#include "core/uuid.h"

#include <cstddef>
#include <mutex>
#include <random>
#include <span>

#include "core/xoshiro256.h"
#include "platform/random.h"

namespace avatar {
namespace {

// Four 64-bit words, each two 32-bit values of the system's cryptographic source.
random::Xoshiro256::State secureSeed() {
  std::array<std::uint32_t, 8> halves{};
  if (!platform::fillSecureRandom(std::as_writable_bytes(std::span(halves)))) {
    // Fallback when the secure source fails: all eight values are drawn again from
    // std::random_device.
    std::random_device device;
    for (std::uint32_t& half : halves) half = device();
  }
  random::Xoshiro256::State seed;
  for (std::size_t i = 0; i < seed.size(); ++i) {
    // The even value becomes the low half. The cast is needed because shifting a 32-bit value by
    // 32 is undefined.
    seed[i] = halves[2 * i] | (static_cast<std::uint64_t>(halves[2 * i + 1]) << 32);
  }
  return seed;
}

class SharedRandom {
 public:
  static SharedRandom& instance() {
    // A function-local static is initialized once, even when several threads arrive together.
    static SharedRandom shared;
    return shared;
  }

  std::uint64_t next() {
    // Each draw rewrites the generator's state, so draws from different threads must not overlap.
    std::lock_guard lock(mutex_);
    return generator_.next();
  }

 private:
  SharedRandom() : generator_(random::Xoshiro256::fromSeed(secureSeed())) {}

  std::mutex mutex_;
  random::Xoshiro256 generator_;
};

random::Xoshiro256& threadGenerator() {
  thread_local random::Xoshiro256 generator = [] {
    SharedRandom& shared = SharedRandom::instance();
    // Each draw locks on its own, so other threads may draw in between; no draw is handed out
    // twice.
    return random::Xoshiro256::fromSeed({shared.next(), shared.next(), shared.next(), shared.next()});
  }();
  return generator;
}

std::string hexText(const std::array<std::uint8_t, 16>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // 32 digits and 4 hyphens.
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A hyphen goes before bytes 4, 6, 8 and 10, which gives the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

Uuid Uuid::generate(Source source) {
  Uuid uuid;
  for (std::uint8_t& byte : uuid.bytes) {
    const std::uint64_t draw = source == SharedGenerator ? SharedRandom::instance().next() : threadGenerator().next();
    // Keeps the low 8 bits, so one UUID takes 16 draws.
    byte = static_cast<std::uint8_t>(draw);
  }
  // Replaces the high four bits: 0xAB becomes 0x4B.
  uuid.bytes[6] = static_cast<std::uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);  // version 4
  // Replaces the top two bits: 0xFF becomes 0xBF.
  uuid.bytes[8] = static_cast<std::uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  uuid.text = hexText(uuid.bytes);
  return uuid;
}

}  // namespace avatar
