/*
 * Carries one load from its bytes to its completion: process() picks a parser, runs it and tidies
 * the cache, and notify() reports the outcome. The two share collection_, which stays null on any
 * failure.
 */
#include "loading/parse_task.h"

#include "logger/logger.h"
#include "loading/uri_name.h"
#include "loading/loaders/uri_redaction.h"

namespace loading {

ParseTask::ParseTask(std::string uri, Bytes bytes, std::shared_ptr<const parsers::ParserRegistry> parsers,
                     LoadCallback completion, LoadInfo info, ParseHook hook,
                     std::shared_ptr<loaders::AssetLoaderCacheBase> cachedIn)
    : Task(0, true),
      uri_(std::move(uri)),
      bytes_(std::move(bytes)),
      parsers_(std::move(parsers)),
      completion_(std::move(completion)),
      info_(std::move(info)),
      hook_(std::move(hook)),
      cachedIn_(std::move(cachedIn)) {}

std::int32_t ParseTask::process() {
  const std::optional<std::string_view> name = nameToTest(uri_);
  std::shared_ptr<const parsers::AssetParserBase> parser;
  if (name && parsers_) parser = parsers_->chooseParser(*name, info_.contentType);
  if (!parser) {
    KYX_LOG(logger::Level::Warn, "Could not find parser for uri: \"%s\" content-type: \"%s\"",
            avatar::redactUri(uri_).c_str(), info_.contentType.c_str());
  } else {
    collection_ = parser->parse(uri_, bytes_->data(), bytes_->size(), info_);
    if (!collection_) KYX_LOG(logger::Level::Critical, "Failed to parse asset: %s", avatar::redactUri(uri_).c_str());
  }
  // The bytes are let go before the hook runs and before the task waits for notify(), so process()
  // can do its work only once.
  bytes_.reset();
  // Having found no parser counts here as much as a failed parse.
  if (cachedIn_ && !collection_) cachedIn_->remove(uri_);
  if (hook_ && collection_) hook_(uri_, *collection_, info_);
  return avatar::tasks::kTaskComplete;
}

void ParseTask::notify() {
  // Lowered before the completion runs, so a completion that looks at the count no longer finds
  // this load in it.
  if (LoaderState* state = runningState()) --state->outstandingLoads;
  if (completion_) completion_(uri_, collection_, info_);
}

}  // namespace loading
