#pragma once

#include <string>

#include "testkit/nginx_server.h"

namespace avatar1_test {

// The stand-in of the web service for this executable's tests, started at first use:
// nginx on loopback answering graph queries by object id (what a query asks for is
// told from its field selection) and serving asset files from /files/.
testkit::NginxServer& graphServer();
// The CA of its certificate, in PEM form.
const std::string& graphServerCa();

}  // namespace avatar1_test
