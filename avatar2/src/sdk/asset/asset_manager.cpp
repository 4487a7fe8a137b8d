/*
 * Ties the asset loader's running time to the manager's life: construction starts it and
 * destruction stops it, while the per-frame update does nothing.
 */
#include "sdk/asset/asset_manager.h"

#include "sdk/asset/asset_loader.h"

namespace asset {

AssetManager::AssetManager(avatar::http_request::IManager& http) { asset_loader::start(http); }

AssetManager::~AssetManager() { asset_loader::stop(); }

avatar::updateable::UpdateResult AssetManager::update(float) { return {}; }

}  // namespace asset
