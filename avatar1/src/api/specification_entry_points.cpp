/*
 * C entry points through which a host describes an avatar specification, queues its retrieval and
 * reads the flags of the answer. The usual path is to create a request, set its fields, queue it
 * and destroy it; a shortcut queues a request from a user id alone. The opaque handles are the C++
 * objects' own addresses under another type, so the casts at the top are the only translation. The
 * last function builds a request's URI for the caller and queues nothing.
 */
#include <cstring>
#include <string>

#include "kyxAvatar.h"
#include "messages/avatar_specification.h"
#include "specs/specification_request.h"
#include "tasks/get_avatar_specification_task.h"
#include "web/graph_queries.h"

using kyxavatar::SpecificationRequest;

namespace {

// Only pointers that came from kyxAvatarSpecificationRequest_Create may be passed in, since the
// cast checks nothing.
SpecificationRequest* cast(AvatarSpecificationRequest* request) {
  return reinterpret_cast<SpecificationRequest*>(request);
}
const SpecificationRequest* cast(const AvatarSpecificationRequest* request) {
  return reinterpret_cast<const SpecificationRequest*>(request);
}
// reinterpret_cast does not adjust the address, so the handle must have been made from a pointer
// to exactly this class, not to one of its bases. The reference is good only while the
// specification lives.
const kyxavatar::AvatarSpecification::Flags& flagsOf(const AvatarSpecification* specification) {
  return reinterpret_cast<const kyxavatar::AvatarSpecification*>(specification)->flags();
}

}  // namespace

extern "C" {

KYX_AVATAR_API AvatarSpecificationRequest* kyxAvatarSpecificationRequest_Create(uint64_t userID) {
  // The other fields keep the defaults of SpecificationRequest until a setter changes them. The
  // caller owns the result and gives it back through kyxAvatarSpecificationRequest_Destroy.
  auto* request = new SpecificationRequest;
  request->userId = userID;
  return reinterpret_cast<AvatarSpecificationRequest*>(request);
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_Destroy(AvatarSpecificationRequest* request) {
  // The cast restores the real type so that the right destructor runs. A null request stays null
  // and deleting it does nothing.
  delete cast(request);
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetCombineMeshes(AvatarSpecificationRequest* request,
                                                                   bool combineMeshes) {
  cast(request)->combineMeshes = combineMeshes;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLevelOfDetail(AvatarSpecificationRequest* request,
                                                                   uint32_t levelOfDetail) {
  cast(request)->levelOfDetail = levelOfDetail;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                        int32_t version) {
  cast(request)->lookAndFeelVersion = version;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetFallbackLookAndFeelVersion(AvatarSpecificationRequest* request,
                                                                                int32_t version) {
  cast(request)->fallbackLookAndFeelVersion = version;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetUse3DofArmModel(AvatarSpecificationRequest* request,
                                                                     bool use3DofArmModel) {
  cast(request)->use3DofArmModel = use3DofArmModel;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetExpressiveFlag(AvatarSpecificationRequest* request,
                                                                    bool expressive) {
  cast(request)->expressive = expressive;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetControllersFlag(AvatarSpecificationRequest* request,
                                                                     bool controllers) {
  cast(request)->controllers = controllers;
}

KYX_AVATAR_API void kyxAvatarSpecificationRequest_SetSpecificationJson(AvatarSpecificationRequest* request,
                                                                       const char* json) {
  // Null is stored as empty text, so passing null also drops JSON that was set earlier.
  cast(request)->specificationJson = json != nullptr ? json : "";
}

KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecification(uint64_t userID) {
  SpecificationRequest request;
  request.userId = userID;
  // The request is a local that ends with this function, so the queued task has to hold its own
  // copy and not a reference.
  kyxavatar::EnqueueGetAvatarSpecificationTask(request);
}

KYX_AVATAR_API void kyxAvatar_RequestAvatarSpecificationFromSpecRequest(const AvatarSpecificationRequest* request) {
  kyxavatar::EnqueueGetAvatarSpecificationTask(*cast(request));
}

KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLevelOfDetail(const AvatarSpecification* specification) {
  return flagsOf(specification).levelOfDetail;
}

KYX_AVATAR_API uint32_t kyxAvatarSpecification_GetLookAndFeelVersion(const AvatarSpecification* specification) {
  return flagsOf(specification).lookAndFeelVersion;
}

KYX_AVATAR_API bool kyxAvatarSpecification_GetUserHasSpecification(const AvatarSpecification* specification) {
  return flagsOf(specification).userHasSpecification;
}

KYX_AVATAR_API void kyxAvatarSpecification_GetAvatarSpecificationUri(const AvatarSpecificationRequest* request,
                                                                     char* buffer, uint64_t* size) {
  // The URI is built anew on each call, so a size asked for earlier holds only if the request has
  // not changed since.
  const std::string uri = kyxavatar::BuildAvatarSpecificationUri(*cast(request));
  // A null buffer asks for the size needed, terminator included: a URI of 120 characters gives
  // 121.
  if (buffer == nullptr) {
    *size = uri.size() + 1;
    return;
  }
  // With no room at all, not even the terminator may be written.
  if (*size == 0) return;
  // A URI that does not fit is not cut short: with 120 characters and a size of 120 the caller
  // gets an empty string. The size is left as it was, so the empty text is the only sign.
  if (*size < uri.size() + 1) {
    buffer[0] = '\0';
    return;
  }
  // The extra byte copies the terminator that c_str() guarantees.
  std::memcpy(buffer, uri.c_str(), uri.size() + 1);
}

}  // extern "C"
