#include "entities/component.h"

namespace entity {

void Component::onCollectionLoaded(std::shared_ptr<asset::ItemCollection>, kyxAvatar2RequestId) {}

}  // namespace entity
