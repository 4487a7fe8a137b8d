#pragma once

#include <cstdint>
#include <memory>

namespace flatbuffers {
class FlatBufferBuilder;
}
namespace animation::fb {
struct LegacyClip;
}

namespace animation::migration {

// A clip buffer written by the migration; it lives while `owner` does.
struct MigratedBuffer {
  const std::uint8_t* data = nullptr;
  std::shared_ptr<flatbuffers::FlatBufferBuilder> owner;
  std::size_t size = 0;
};

// The factor of a runtime-rig float channel (0..94); 1, with an error, for others.
float getChannelModifier(std::int32_t channel);
// The current runtime-rig channel of a legacy channel number; -1 when it has none.
std::int32_t remapLegacyChannel(std::int32_t legacyChannel);
// Rewrites an unversioned runtime-rig clip as a current clip asset; an empty buffer
// when a channel has no current counterpart or the vectors do not fit together.
MigratedBuffer migrateUnversionedClip(const fb::LegacyClip& legacy);

}  // namespace animation::migration
