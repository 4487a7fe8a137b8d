/*
 * Combines meshes on the worker from the task's own input, then looks the avatar up by token,
 * since it may be gone by then.
 */
#include "avatar/combine_mesh_task.h"

#include "avatar/avatar.h"
#include "avatar/live_avatars.h"
#include "core/log_message.h"

namespace kyxavatar {

bool CombineMeshTask::Update() {
  LogMessage(kLogInfo, kUnitAvatarObject, "Avatar::CombineMeshes() for %p", avatar_);
  result_ = BuildCombinedMesh(input_);
  return true;
}

void CombineMeshHandler::OnTaskComplete(AvatarRefCount* result) {
  auto* build = static_cast<CombinedMeshBuild*>(result);
  // A null result leaves nothing to apply or free.
  if (build == nullptr) return;
  if (Avatar* avatar = FindLiveAvatar(avatarToken_))
    avatar->applyCombinedMesh(build);
  else
    delete build;
}

}  // namespace kyxavatar
