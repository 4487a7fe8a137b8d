#pragma once

#include <string>

namespace lifecycle::avatar2 {

// The URL of the default model served over plain HTTP by a server on 127.0.0.1 that
// answers every request with the file's bytes a few at a time, slowly enough that a
// download is still running whenever the host ends. The server is the host's: made by
// prepareDripServer (the driver's prepare step) or on first use, it serves until the
// process ends.
std::string drippedModelUrl();
void prepareDripServer();

// Connections the server has accepted so far.
int drippedConnections();

}  // namespace lifecycle::avatar2
