/*
 * Declares the readers that build clips and hierarchies from raw asset bytes, copying the data out
 * of them.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "animation/clip.h"

namespace animation::fb {
struct ClipAsset;
}

namespace animation {

class Hierarchy;

// Readers of clip and hierarchy asset buffers; empty on failure.
std::unique_ptr<Clip> deserializeClipAsset(const std::uint8_t* bytes, std::int32_t size);
std::unique_ptr<Clip> deserializeClip(const std::uint8_t* bytes, std::int32_t size);
// Does not verify the buffer; the caller must pass a table that is already readable.
std::unique_ptr<Clip> clipFromBuffer(const fb::ClipAsset& asset);
std::shared_ptr<Hierarchy> deserializeHierarchy(const std::uint8_t* bytes, std::int32_t size);
std::shared_ptr<Hierarchy> deserializeLegacyHierarchy(const std::uint8_t* bytes, std::int32_t size);

}  // namespace animation
