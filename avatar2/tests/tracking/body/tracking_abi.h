#pragma once

#include "avatar2_abi.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"

// The runtime loaded as a host does, with entities that take animation input.
class TrackingAbi : public Avatar2Abi {
 protected:
  kyxAvatar2EntityId animatedEntity() {
    kyxAvatar2EntityCreateInfo info{};
    info.features = kyxAvatar2EntityFeature_Animation;
    kyxAvatar2EntityId entity = 0;
    EXPECT_EQ(AVATAR2_EXPORT(kyxAvatar2Entity_Create)(&info, &entity), kyxAvatar2Result_Success);
    return entity;
  }
};
