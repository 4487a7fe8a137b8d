/*
 * Looks a clip up again by its stored name; without a name, the held clip stays.
 */
#include "animation/named_clip_ref.h"

#include "animation/asset_resolver.h"
#include "animation/clip.h"

namespace animation {

void NamedClipRef::resolve(const IAssetResolver* resolver) {
  if (!name) return;
  clip = resolver ? resolver->findClip(*name) : nullptr;
}

}  // namespace animation
