#pragma once

#include <memory>

#include "zorv/zorv_client.h"

namespace zorv {

// The process's client, made on first use; each caller works on its own reference,
// so a client dropped by destroyGlobalClient lives until the last call on it returns.
std::shared_ptr<ZorvClient> useGlobalClient();
void destroyGlobalClient();

}  // namespace zorv
