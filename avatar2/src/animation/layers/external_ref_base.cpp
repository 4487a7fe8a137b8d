/*
 * Draws the reference's id from the context's avatar id provider once, at construction.
 */
#include "animation/layers/external_ref_base.h"

#include "core/avatar_id_provider.h"
#include "core/base_context.h"

namespace animation_internal {

ExternalRefBase::ExternalRefBase(const avatar::context::BaseContext& context)
    : id_(context.getFacet<avatar::id::IAvatarIdProviding>().nextId()) {}

}  // namespace animation_internal
