/*
 * Supplies the default, empty reaction to a collection that is ready.
 */
#include "entities/component.h"

namespace entities {

void Component::onCollectionLoaded(std::shared_ptr<asset::ItemCollection>, kyxAvatar2RequestId) {}

}  // namespace entities
