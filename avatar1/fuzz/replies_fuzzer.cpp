// Replies of the web service's graph endpoint as the load tasks read them: the
// specification reply (ReadSpecificationReply, over the request's fallback) and the
// location replies of texture and mesh queries (ReadLocationReply). The first byte
// picks the request: its level of detail (1, 3, 5 or the unsupported 4), look-and-
// feel version (0, 1 or 2), fallback version (-1 or 0), expressive, combined meshes
// and controllers. The built-in archive is not opened: the fallback holds the
// defaults it has without it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "archive/file_keys.h"
#include "messages/avatar_specification.h"
#include "specs/fallback_specification.h"
#include "specs/specification_reply.h"
#include "specs/specification_request.h"
#include "web/graph_queries.h"
#include "web/level_of_detail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Made at worker start in the runtime, before any reply is read.
  static const bool fallbackBuilt = (kyxavatar::BuildFallbackSpecification(), true);
  (void)fallbackBuilt;
  constexpr std::array<std::uint32_t, 4> kLevels = {1, 3, 5, 4};
  const std::uint8_t pick = data[0];
  kyxavatar::SpecificationRequest request;
  request.userId = 1;
  request.levelOfDetail = kLevels[pick % 4];
  request.lookAndFeelVersion = pick / 4 % 3;
  request.fallbackLookAndFeelVersion = (pick & 0x10) != 0 ? 0 : -1;
  request.expressive = (pick & 0x20) != 0;
  request.combineMeshes = (pick & 0x40) != 0;
  request.controllers = (pick & 0x80) != 0;
  const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);

  kyxavatar::AvatarSpecification* specification = kyxavatar::ReadSpecificationReply(reply, request);
  if (!specification) std::abort();  // a reply that fails gives the fallback
  specification->retain();
  specification->release();

  const auto& keys = kyxavatar::KeysForLevelOfDetail(static_cast<std::int32_t>(request.levelOfDetail));
  kyxavatar::ReadLocationReply(reply, kyxavatar::GetFileIdKey(), kyxavatar::GetFileUriKey());
  kyxavatar::ReadLocationReply(reply, keys.meshFileIdKey, keys.meshFileUriKey);
  return 0;
}
