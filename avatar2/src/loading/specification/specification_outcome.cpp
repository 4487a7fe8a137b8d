/*
 * Turns a finished specification task into its effect. A user load stores the avatar's identity in
 * the entity and starts an asset load for the model locations the service named, while the two
 * queries answer the request controller with a result code and a yes or no. The handlers work on a
 * copy of the task's outcome, and those that need the entity look it up again by id, because it
 * may have gone while the request ran. A failed load ends on the load request and, if the entity
 * still exists, on its status; a failed query ends as the controller's result code.
 */
#include <algorithm>
#include <numeric>
#include <shared_mutex>

#include "logger/logger.h"
#include "core/request_controller.h"
#include "loading/asset_loader.h"
#include "loading/load_requests.h"
#include "loading/specification/specification_entity.h"
#include "loading/specification/specification_module.h"
#include "loading/specification/specification_task.h"
#include "loading/loaders/uri_redaction.h"

// What the three kinds of specification task do with their answer, on the main thread.
namespace asset::specification {

namespace {

namespace lr = loading::load_request;
using Reason = lr::LoadRequestFailureReason;

// The service's model ids name cache files: only letters, digits, '_' and '-' may.
bool isCacheableId(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

// The id "ab_12" gives "A_ab_12.glb". An id such as "a/b", or an empty one, gives an empty key and
// a warning, and the model is still loaded.
std::string cacheKeyFor(std::string_view id) {
  if (isCacheableId(id)) return "A_" + std::string(id) + ".glb";
  KYX_LOG(logger::Level::Warn, "Avatar specification model id is not a file name; loading it without a cache key");
  return {};
}

// Models load only from https locations: the service's answer may not reach local files,
// archives or plain http.
bool isServiceModelLocation(std::string_view url) { return url.starts_with("https://"); }

std::string concatenated(const std::vector<std::string>& texts) {
  return std::accumulate(texts.begin(), texts.end(), std::string());
}

// Reached after the load has run, so the entity is found by id rather than held by pointer. If it
// is gone, a request still in progress is cancelled; a null collection means the load failed, and
// both the request and the entity are marked.
void onModelLoaded(std::string_view, std::shared_ptr<asset::ItemCollection> collection, const loading::LoadInfo& info) {
  avatar::Entity* entity = avatar::Entity::find(info.entityId);
  if (entity == nullptr) {
    if (lr::isInProgress(info.requestId)) lr::cancel(info.requestId);
  } else if (collection) {
    entity->addLoadedCollection(std::move(collection), info.requestId);
  } else {
    lr::failUnknown(info.requestId);
    entity->setStatus(avatar::Entity::UnknownFailure);
  }
}

// Called for unsuccessful results; Success would fall into the default and read as Unknown.
Reason failureReason(TaskResult result) {
  switch (result) {
    case TaskResult::RequestFailed:
      return Reason::SpecRequestFailed;
    case TaskResult::ParseFailed:
      return Reason::SpecParseFailed;
    case TaskResult::NoAvatar:
      return Reason::MissingAvatar;
    case TaskResult::Cancelled:
      return Reason::SpecRequestCancelled;
    default:
      return Reason::Unknown;
  }
}

// The shared module lock keeps the state alive for the length of the call. After a shut-down the
// state is null and the answer is dropped.
void fulfil(kyxAvatar2RequestId controllerId, kyxAvatar2Result status, bool answer) {
  std::shared_lock lock(moduleLock());
  if (ModuleState* state = moduleState()) (void)state->requests.fulfillRequest(controllerId, status, answer);
}

void loadSpecificationAssets(avatar::Entity& entity, const TaskTarget& target, const TaskOutcome& outcome,
                             const asset::specification::IManifest* manifest) {
  lr::setState(target.requestId, lr::CdnLoad, lr::SpecificationValue{outcome.responseLength});
  const ResponseValues& values = outcome.values;
  // Stored before the loads start. AvatarChangedTask later joins the response's creation times the
  // same way and compares with this text, so both places must keep using the same form.
  storeAvatar(entity, target.userId, target.graph, concatenated(values.creationTimes), target.profile,
              target.loadSettings);
  loading::LoadInfo info(entity.id());
  info.requestId = target.requestId;
  info.loadSettings = target.loadSettings;
  info.fromSpecification = 1;
  for (std::size_t i = 0; i < values.urls.size(); ++i) {
    const std::string& url = values.urls[i];
    // The lists are paired by index but may differ in length; a location without an id loads
    // without a cache key.
    info.cacheKey = i < values.ids.size() ? cacheKeyFor(values.ids[i]) : std::string();
    // The first model alone carries the load request. With two locations and request 77, the first
    // load runs under 77 and the second under 0, so the second cannot settle the request.
    if (i > 0) info.requestId = 0;
    // Starts as a refusal, so a location that is not https takes the same failure path below as a
    // loader that declined.
    loading::LoadOutcome started = std::unexpected(loading::NoLoader);
    if (isServiceModelLocation(url)) {
      started = loading::loadAsset(url, url, onModelLoaded, info, loading::kEntityLoadPriority, manifest);
    } else {
      KYX_LOG(logger::Level::Warn, "Avatar specification named a model location that is not https");
    }
    if (started) continue;
    // The location may be signed, so the request's message and the log both get the redacted form.
    const std::string redacted = avatar::redactUri(url);
    // A loader that refuses has failed the request with its own reason already.
    if (lr::isInProgress(info.requestId))
      lr::fail(info.requestId, Reason::SpecHadInvalidModel,
               "Failed to load uri for entity with result " + std::to_string(started.error()) + ".  URI: " + redacted,
               0);
    // A refused location marks the entity but does not stop the loop; the locations after it are
    // still tried.
    entity.setStatus(avatar::Entity::InvalidData);
    KYX_LOG(logger::Level::Warn, "Failed to load uri for entity with result %d.  URI: %s", started.error(),
            redacted.c_str());
  }
}

}  // namespace

void LoadSpecificationTask::onComplete() {
  TaskOutcome done = outcome();
  const TaskTarget& load = target();
  // The reader gives NoAvatar an empty message, so the text for the failed request is made here,
  // on the local copy of the outcome.
  if (done.result == TaskResult::NoAvatar) {
    KYX_LOG(logger::Level::Warn, "No Avatar setup for user id %llu", static_cast<unsigned long long>(load.userId));
    done.message = "No Avatar setup for user id " + std::to_string(load.userId);
  }
  avatar::Entity* entity = avatar::Entity::find(load.entityId);
  // Checked before the result: once the entity is gone the request ends as cancelled, even when
  // the fetch itself failed or succeeded.
  if (entity == nullptr) {
    lr::cancel(load.requestId);
    return;
  }
  if (done.result != TaskResult::Success) {
    entity->setStatus(avatar::Entity::NoDataAvailable);
    lr::fail(load.requestId, failureReason(done.result), done.message, done.responseCode);
    return;
  }
  loadSpecificationAssets(*entity, load, done, manifest_);
}

void AvatarExistsTask::onComplete() {
  switch (const TaskResult result = outcome().result) {
    case TaskResult::Success:
      fulfil(controllerId_, kyxAvatar2Result_Success, true);
      break;
    case TaskResult::RequestFailed:
      fulfil(controllerId_, kyxAvatar2Result_NotFound, false);
      break;
    case TaskResult::ParseFailed:
      fulfil(controllerId_, kyxAvatar2Result_InvalidData, false);
      break;
    // Having no avatar is a valid answer here, so the query succeeds with false. The failures also
    // carry false, and the result code is what tells them apart.
    case TaskResult::NoAvatar:
      fulfil(controllerId_, kyxAvatar2Result_Success, false);
      break;
    case TaskResult::Cancelled:
      fulfil(controllerId_, kyxAvatar2Result_RequestCancelled, false);
      break;
    default:
      KYX_LOG(logger::Level::Error, "Request with id(%d) fulfilled with unknown status(%d)", controllerId_,
              static_cast<int>(result));
      fulfil(controllerId_, kyxAvatar2Result_Unknown, false);
      break;
  }
}

void AvatarChangedTask::onComplete() {
  const TaskOutcome done = outcome();
  if (done.result != TaskResult::Success) {
    // Without an avatar there is nothing to compare, so unlike in AvatarExistsTask this is
    // NotFound. A cancelled, failed or unparsable fetch is reported as Unknown.
    fulfil(controllerId_, done.result == TaskResult::NoAvatar ? kyxAvatar2Result_NotFound : kyxAvatar2Result_Unknown,
           false);
    return;
  }
  avatar::Entity* entity = avatar::Entity::find(target().entityId);
  if (entity == nullptr) {
    fulfil(controllerId_, kyxAvatar2Result_InvalidEntity, false);
    return;
  }
  // The texts are compared for equality, not as times: stored "100" against a new "200" answers
  // true. If neither side has a creation time, both are empty and the answer is false.
  fulfil(controllerId_, kyxAvatar2Result_Success,
         concatenated(done.values.creationTimes) != storedCreationTime(*entity));
}

}  // namespace asset::specification
