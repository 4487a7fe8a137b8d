/*
 * Brings up the asset loader core: builds the state, fills its list of loaders, then creates and
 * registers the parsers. The loaders are appended in a fixed order: built-in, client, file,
 * default archive. The client loader has to come before the archive, because opening the archive
 * takes the client loader's pointer from the state. Neither bad file callbacks nor a lacking
 * archive stops the sequence.
 */
#include "core/asset_defaults.h"
#include "logger/logger.h"
#include "sdk/asset/asset_loader.h"
#include "sdk/asset/loader_state.h"
#include "sdk/asset_loaders/asset_loader_builtin.h"
#include "sdk/asset_loaders/asset_loader_client.h"
#include "sdk/asset_loaders/asset_loader_file.h"
#include "sdk/asset_loaders/asset_loader_zip.h"
#include "sdk/asset_loaders/uri_redaction.h"

namespace asset_loader {

namespace {

// A null loader is dropped here, so a factory that yields nothing leaves no empty entry in the
// list.
void append(LoaderState& state, std::shared_ptr<AssetLoaderBase> loader) {
  if (loader) state.loaders.push_back(std::move(loader));
}

// The client loader over the host's file callbacks: all three, or none. Incomplete
// callbacks serve no "client://" locations; everything else is still built.
LoadOutcome addClientLoader(LoaderState& state, const kyxAvatar2InitializeInfo& init) {
  // Counts the callbacks that are set: open and read without close gives 2, which is an error,
  // while 0 is a valid start without a client loader.
  const int given = (init.fileOpenCallback != nullptr) + (init.fileReadCallback != nullptr) +
                    (init.fileCloseCallback != nullptr);
  if (given == 0) return {};
  if (given != 3) {
    KYX_LOG(logger::Level::Error, "Invalid file open/read/close callbacks");
    return std::unexpected(BadFileCallbacks);
  }
  std::shared_ptr<AssetLoaderClient> client = makeClientLoader(
      {init.fileOpenCallback, init.fileReadCallback, init.fileCloseCallback, init.fileContext});
  // The raw pointer must be taken before the move below empties the shared pointer; the loader
  // list is what keeps the object alive.
  state.clientLoader = client.get();
  append(state, std::move(client));
  return {};
}

// The archive beside the library, else the one of that name in the host's asset folder.
void addDefaultArchive(LoaderState& state, const kyxAvatar2InitializeInfo& init) {
  std::string path = avatarSystem::getDefaultAssetArchivePath();
  const bool hasFolder = init.assetArchiveFolder != nullptr;
  // The third argument is true only for the last attempt: this one when the host gave no folder,
  // otherwise the one in the folder.
  std::shared_ptr<AssetLoaderZip> archive = openZipSource(path, "", !hasFolder, state.clientLoader);
  if (!archive && hasFolder) {
    // Accepts both separators, so "a\b/c.zip" gives "c.zip"; a path without a separator is already
    // the file name.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    path = std::string(init.assetArchiveFolder) + "/" + fileName;
    archive = openZipSource(path, "", true, state.clientLoader);
  }
  if (!archive) {
    KYX_LOG(logger::Level::Critical, "Could not load %s as zip source", avatar::redactUri(path).c_str());
    return;
  }
  append(state, std::move(archive));
  KYX_LOG(logger::Level::Info, "Added %s as zip source", path.c_str());
}

}  // namespace

LoadOutcome start(const kyxAvatar2InitializeInfo& init, avatar::http_request::IManager& http,
                  avatar::task::ITaskSystem& tasks, avatar::id::IAvatarIdProviding& ids,
                  asset::IAssetManager& assets) {
  LoaderState& state = startState(http, tasks, ids, assets);
  append(state, makeBuiltinLoader());
  // The outcome is held until the end, so a caller that receives BadFileCallbacks still has a
  // running loader with the other loaders and the parsers in place.
  const LoadOutcome client = addClientLoader(state, init);
  append(state, makeFileLoader());
  addDefaultArchive(state, init);
  const asset::TintColor tint{init.clientColor[0], init.clientColor[1], init.clientColor[2]};
  auto registry = std::make_shared<ParserRegistry>(
      makeParsers(ids, tint, (init.flags & kyxAvatar2InitializeFlags_GltfParserOption) != 0));
  (void)registry->registerParsers();
  state.parsers = std::move(registry);
  return client;
}

}  // namespace asset_loader
