/*
 * Looks the clip up by name; without a name clip stays, without a resolver it empties.
 */
#include "animation/NamedClipRef.h"

#include "animation/AssetResolver.h"
#include "animation/Clip.h"

namespace animation {

void NamedClipRef::resolve(const IAssetResolver* resolver) {
  if (!name) return;
  clip = resolver ? resolver->findClip(*name) : nullptr;
}

}  // namespace animation
