/*
 * Builds the running loader core: a fresh state, then its list of loaders, then the parsers. The
 * order of the appends matters, because a load task walks its copy of the list from the front part
 * it picked onward. A source that cannot be built is left out and the start goes on; only the
 * outcome of the host's file callbacks is returned to the caller.
 */
#include "core/asset_defaults.h"
#include "logger/logger.h"
#include "loading/asset_loader.h"
#include "loading/loader_state.h"
#include "loading/loaders/asset_loader_builtin.h"
#include "loading/loaders/asset_loader_cache.h"
#include "loading/loaders/asset_loader_client.h"
#include "loading/loaders/asset_loader_file.h"
#include "loading/loaders/asset_loader_http.h"
#include "loading/loaders/asset_loader_zip.h"
#include "loading/loaders/cache_names.h"
#include "loading/loaders/uri_redaction.h"

namespace loading {

namespace {

// An empty pointer is how the factories report failure; dropping it here keeps nulls out of the
// list.
void append(LoaderState& state, std::shared_ptr<loaders::AssetLoaderBase> loader) {
  if (loader) state.loaders.push_back(std::move(loader));
}

// The client loader over the host's file callbacks: all three, or none. Incomplete
// callbacks serve no "client://" locations; everything else is still built.
LoadOutcome addClientLoader(LoaderState& state, const kyxAvatar2InitializeInfo& init) {
  // Each comparison adds 0 or 1. Open and read without close give 2, which is refused, while 0 is
  // a valid setup that simply has no client loader.
  const int given = (init.fileOpenCallback != nullptr) + (init.fileReadCallback != nullptr) +
                    (init.fileCloseCallback != nullptr);
  if (given == 0) return {};
  if (given != 3) {
    KYX_LOG(logger::Level::Error, "Invalid file open/read/close callbacks");
    return std::unexpected(BadFileCallbacks);
  }
  std::shared_ptr<loaders::AssetLoaderClient> client = loaders::makeClientLoader(
      {init.fileOpenCallback, init.fileReadCallback, init.fileCloseCallback, init.fileContext});
  // Taken before the move below empties client. This raw pointer owns nothing; the entry in the
  // loaders list keeps the object alive. If the factory returned nothing, it is null and append
  // skips the loader.
  state.clientLoader = client.get();
  append(state, std::move(client));
  return {};
}

// The archive beside the library, else the one of that name in the host's asset folder.
void addDefaultArchive(LoaderState& state, const kyxAvatar2InitializeInfo& init) {
  std::string path = avatarSystem::getDefaultAssetArchivePath();
  const bool hasFolder = init.assetArchiveFolder != nullptr;
  // The third argument is true only on the last attempt: here when there is no host folder to fall
  // back to, otherwise on the second call.
  std::shared_ptr<loaders::AssetLoaderZip> archive = loaders::openZipSource(path, "", !hasFolder, state.clientLoader);
  if (!archive && hasFolder) {
    // Either slash separates, so "lib/a.zip" and "lib\a.zip" both give "a.zip"; a path without one
    // is used whole.
    const std::size_t slash = path.find_last_of("\\/");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    path = std::string(init.assetArchiveFolder) + "/" + fileName;
    archive = loaders::openZipSource(path, "", true, state.clientLoader);
  }
  if (!archive) {
    KYX_LOG(logger::Level::Critical, "Could not load %s as zip source", avatar::redactUri(path).c_str());
    return;
  }
  append(state, std::move(archive));
  KYX_LOG(logger::Level::Info, "Added %s as zip source", path.c_str());
}

// The disk cache in the default folder, trimmed to its water marks; none without a folder.
void addDiskCache(LoaderState& state) {
  const std::string folder = avatarSystem::getDefaultCacheDirectory();
  if (folder.empty()) {
    KYX_LOG(logger::Level::Warn, "Could not get the disk cache path.  Asset cache disabled");
    return;
  }
  const loaders::CacheWaterMarks marks = loaders::cacheWaterMarks(avatarSystem::getDefaultCacheLimit());
  KYX_LOG(logger::Level::Info, "Asset cache path: %s, size high water mark: %lld, size low water mark: %lld",
          folder.c_str(), static_cast<long long>(marks.high), static_cast<long long>(marks.low));
  // The state and the list share one object, so the cache can be reached as a cache and also takes
  // its turn as a loader.
  state.cache = loaders::makeCacheLoader(folder, marks.low, marks.high, state.tasks);
  append(state, state.cache);
}

}  // namespace

LoadOutcome start(const kyxAvatar2InitializeInfo& init, avatar::http::IManager& http, avatar::tasks::ITaskSystem& tasks,
                  avatar::id::IAvatarIdProviding& ids, loading::IAssetManager& assets) {
  LoaderState& state = startState(http, tasks, ids, assets);
  append(state, loaders::makeBuiltinLoader());
  // Kept until the end instead of returned at once, so bad callbacks do not stop the other loaders
  // from being built.
  const LoadOutcome client = addClientLoader(state, init);
  append(state, loaders::makeFileLoader());
  // Must follow addClientLoader, since both attempts to open the archive pass on
  // state.clientLoader.
  addDefaultArchive(state, init);
  // Ahead of the network loaders, so a stored copy is found before a transfer is considered.
  addDiskCache(state);
  append(state, loaders::makeHttpLoader(http));
  append(state, loaders::makeHttpsLoader(http));
  const asset::TintColor tint{init.clientColor[0], init.clientColor[1], init.clientColor[2]};
  auto registry = std::make_shared<parsers::ParserRegistry>(
      parsers::makeParsers(ids, tint, (init.flags & kyxAvatar2InitializeFlags_GltfParserOption) != 0));
  (void)registry->registerParsers();
  // The cache looks for files by base name plus extension, so it needs the parsers' extensions
  // before loads begin. They are read here because the next line empties registry.
  if (state.cache) state.cache->setExtensions(registry->extensions());
  state.parsers = std::move(registry);
  return client;
}

}  // namespace loading
