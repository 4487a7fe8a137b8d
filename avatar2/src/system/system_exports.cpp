/*
 * Turns C calls for start-up, update, shut-down, tokens, network limits, requests and zip sources
 * into calls on the runtime and its context's facets, and maps their outcomes to result codes.
 * Bodies run inside runEntry under a Frame level: None for initialization, Init for running a task
 * by hand, Full for the others that use it. Shut-down makes its own checkEntry call and takes the
 * lock itself. Initialization has to succeed first, because the other bodies use the context
 * without testing it for null.
 */
#include <string>

#include "core/entry_frame.h"
#include "system/system_lifecycle.h"
#include "core/system_state.h"
#include "kyxAvatar2/kyxAvatar2_System.h"
#include "logger/logger.h"
#include "loading/specification/specification.h"
#include "animation/service/animation.h"
#include "loading/http/manager.h"
#include "loading/asset_loader.h"
#include "loading/specification/manifest.h"
#include "core/request_controller.h"
#include "core/tasks/task_system.h"

using avatarSystem::Frame;
using avatarSystem::runEntry;

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Initialize(const kyxAvatar2InitializeInfo* initInfo) {
  static constexpr const char* kName = "kyxAvatar2_Initialize";
  return runEntry(kName, Frame::None, [&]() -> kyxAvatar2Result {
    // Tested before the arguments, so a repeated call answers AlreadyInitialized even when
    // initInfo is null.
    if (avatarSystem::isInitialized()) return kyxAvatar2Result_AlreadyInitialized;
    KYXA_REQUIRE(kName, initInfo);
    // Unlike clientInfo, which setupContext replaces with an empty text when null, the client
    // version has no fallback further down.
    KYXA_REQUIRE(kName, initInfo->clientVersion);
    return avatarSystem::initialize(*initInfo);
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Shutdown(void) {
  static constexpr const char* kName = "kyxAvatar2_Shutdown";
  try {
    if (const kyxAvatar2Result refused = avatarSystem::checkEntry(Frame::Full);
        refused != kyxAvatar2Result_Success)
      return refused;
    avatarSystem::SystemLockGuard lock(avatarSystem::isMainThreadCheckDisabled());
    // Read once the guard is held, so a thread that had to wait behind another shut-down finds the
    // flag cleared and does not tear down a second time.
    if (!avatarSystem::isInitialized()) return kyxAvatar2Result_NotInitialized;
    return avatarSystem::shutdown();
  } catch (...) {
    if (logger::isLevelEnabled(logger::Level::Fatal))
      logger::report(logger::Level::Fatal, __FILE__, __LINE__,
                     "Uncaught exception has been detected in '%s'", kName);
    logger::breakOnFatal();
  }
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_Update(float deltaSeconds) {
  return runEntry("kyxAvatar2_Update", Frame::Full, [&] {
    avatarSystem::update(deltaSeconds);
    return kyxAvatar2Result_Success;
  });
}

// Lets the host drive the task system from its own thread, one task per call. This works only when
// the system was set up with no normal worker threads; with one or more the call logs an error and
// answers Unsupported.
extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RunTask(void) {
  return runEntry("kyxAvatar2_RunTask", Frame::Init, []() -> kyxAvatar2Result {
    auto& tasks = avatarSystem::getContext()->getFacet<avatar::tasks::ITaskSystem>();
    if (tasks.getNormalThreadCount() != 0) {
      KYX_LOG(logger::Level::Error,
              "Manually running tasks is not supported if lib was configured for task execution.");
      return kyxAvatar2Result_Unsupported;
    }
    const avatar::tasks::RunResult ran = tasks.runOneTask();
    using avatar::tasks::RunOutcome;
    // A value means that the attempt itself worked: Finished gives Success, Unfinished gives
    // Pending, and any other outcome becomes NotFound. Errors are mapped separately below.
    if (ran) {
      if (*ran == RunOutcome::Finished) return kyxAvatar2Result_Success;
      return *ran == RunOutcome::Unfinished ? kyxAvatar2Result_Pending : kyxAvatar2Result_NotFound;
    }
    // There is no default case, so an error value without a case falls through to the critical log
    // and answers Unknown.
    switch (ran.error()) {
      case avatar::tasks::TaskError::NotInitialized:
        return kyxAvatar2Result_NotInitialized;
      case avatar::tasks::TaskError::Unsupported:
        return kyxAvatar2Result_Unsupported;
      case avatar::tasks::TaskError::InvalidThread:
        return kyxAvatar2Result_InvalidThread;
    }
    KYX_LOG(logger::Level::Critical, "Unexpected error value (%d)", static_cast<int>(ran.error()));
    return kyxAvatar2Result_Unknown;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessTokenForGraph(const char* token,
                                                                                kyxAvatar2Graph graph) {
  static constexpr const char* kName = "kyxAvatar2_UpdateAccessTokenForGraph";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, token);
    KYXA_REQUIRE(kName, graph != kyxAvatar2Graph_Invalid);
    // The public range is checked here, yet the token store can still answer GraphOutOfRange,
    // which becomes Unsupported below. A missing token there becomes InvalidData.
    KYXA_REQUIRE(kName, kyxAvatar2Graph_First <= graph && graph <= kyxAvatar2Graph_Last);
    const auto stored = avatarSystem::getContext()->accessTokens().setToken(std::string(token), graph);
    if (stored) return kyxAvatar2Result_Success;
    switch (stored.error()) {
      case avatar::context::TokenError::GraphOutOfRange:
        return kyxAvatar2Result_Unsupported;
      case avatar::context::TokenError::NoToken:
        return kyxAvatar2Result_InvalidData;
    }
    KYX_LOG(logger::Level::Critical, "Unexpected error value (%d)", static_cast<int>(stored.error()));
    return kyxAvatar2Result_Unknown;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateAccessToken(const char* token) {
  // Graph 2 is fixed here. The checks are those of the per-graph call, so a refusal is reported
  // under that function's name.
  return kyxAvatar2_UpdateAccessTokenForGraph(token, 2);
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_UpdateNetworkSettings(int64_t sendLimit,
                                                                            int64_t receiveLimit,
                                                                            int64_t maxConcurrentRequests) {
  return runEntry("kyxAvatar2_UpdateNetworkSettings", Frame::Full, [&] {
    auto& http = avatarSystem::getContext()->getFacet<avatar::http::IManager>();
    // The concurrency limit is converted to unsigned, so -1 arrives as 18446744073709551615, while
    // the send and receive limits keep their sign.
    http.setLimits(sendLimit, receiveLimit, static_cast<std::uint64_t>(maxConcurrentRequests));
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_GetRequestBool(kyxAvatar2RequestId requestId,
                                                                     bool* output) {
  static constexpr const char* kName = "kyxAvatar2_GetRequestBool";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(kName, requestId != kyxAvatar2RequestId_Invalid);
    auto& requests = avatarSystem::getContext()->getFacet<avatar::request::IRequestController>();
    // Comes before the check of output, so an id without a result answers NotFound even when
    // output is null.
    if (!requests.hasResult(requestId)) return kyxAvatar2Result_NotFound;
    KYXA_REQUIRE(kName, output != nullptr);
    const auto answer = requests.getResult(requestId);
    // The stored request error is itself a result code and goes back unchanged; output is left
    // unwritten in that case.
    if (!answer) {
      KYX_LOG(logger::Level::Error, "Cannot find request with ID `%d`, status (`%d`)", requestId, answer.error());
      return answer.error();
    }
    *output = *answer;
    return kyxAvatar2Result_Success;
  });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_QueryOutstandingAssetStats(
    kyxAvatar2AssetStats* outstandingAssets, uint32_t outstandingAssetsByteSize) {
  static constexpr const char* kName = "kyxAvatar2_QueryOutstandingAssetStats";
  return runEntry(kName, Frame::Full, [&]() -> kyxAvatar2Result {
    constexpr auto kSize = static_cast<std::uint32_t>(sizeof(kyxAvatar2AssetStats));
    KYXA_REQUIRE(kName, outstandingAssets != nullptr);
    KYXA_REQUIRE(kName, outstandingAssetsByteSize > 0);
    // Demands the exact record size, which is 16 bytes: 12 answers BufferTooSmall, 24 answers
    // BufferLargerThanExpected, and 0 is already refused above. Nothing is written to the caller's
    // record on these paths.
    if (outstandingAssetsByteSize < kSize) {
      KYX_LOG(logger::Level::Error, "`kyxAvatar2AssetStats` size too small, was %d - should be %d",
              static_cast<int>(outstandingAssetsByteSize), static_cast<int>(kSize));
      return kyxAvatar2Result_BufferTooSmall;
    }
    if (outstandingAssetsByteSize > kSize) {
      KYX_LOG(logger::Level::Error, "`kyxAvatar2AssetStats` size too large, was %d - should be %d",
              static_cast<int>(outstandingAssetsByteSize), static_cast<int>(kSize));
      return kyxAvatar2Result_BufferLargerThanExpected;
    }
    // The four counts are read one after another from separate sources, so together they need not
    // describe a single instant.
    const auto& context = *avatarSystem::getContext();
    outstandingAssets->outstandingManifestRequests =
        static_cast<std::uint32_t>(context.getFacet<asset::specification::IManifest>().pendingCount());
    outstandingAssets->outstandingSpecificationRequests = asset::specification::countOutstandingRequests();
    outstandingAssets->outstandingDefaultAnimationPackages =
        context.getFacet<animation::IAnimation>().getPendingAnimPackageCount();
    outstandingAssets->outstandingAssetLoads = loading::getNumberOutstandingLoads();
    return kyxAvatar2Result_Success;
  });
}

namespace {

// Shared body of the two zip exports. The operation answers only true or false, so whatever makes
// it answer false, for adding as well as removing, reaches the caller as NotFound. The filename is
// copied into a string before the operation sees it.
template <class Operation>
kyxAvatar2Result zipSourceExport(const char* name, const char* filename, Operation operation) {
  return runEntry(name, Frame::Full, [&]() -> kyxAvatar2Result {
    KYXA_REQUIRE(name, filename);
    return operation(std::string(filename)) ? kyxAvatar2Result_Success : kyxAvatar2Result_NotFound;
  });
}

}  // namespace

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_AddZipSourceFile(const char* filename) {
  // The lambda supplies the second argument of addZipSource; removeZipSource takes the path alone
  // and can be passed directly.
  return zipSourceExport("kyxAvatar2_AddZipSourceFile", filename,
                         [](const std::string& path) { return loading::addZipSource(path, std::string()); });
}

extern "C" KYXAVATAR2_API kyxAvatar2Result kyxAvatar2_RemoveZipSource(const char* filename) {
  return zipSourceExport("kyxAvatar2_RemoveZipSource", filename, loading::removeZipSource);
}
