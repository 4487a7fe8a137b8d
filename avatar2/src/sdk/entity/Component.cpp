/*
 * Gives onCollectionLoaded an empty body: the collection and the request id are ignored.
 */
#include "sdk/entity/Component.h"

namespace entity {

void Component::onCollectionLoaded(std::shared_ptr<asset::ItemCollection>, kyxAvatar2RequestId) {}

}  // namespace entity
