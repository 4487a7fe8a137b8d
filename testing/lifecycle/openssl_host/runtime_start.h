#pragma once

// The runtime the host is linked with: its start-up (the first use of OpenSSL and
// libcurl) and its shut-down; false when either failed.
bool startRuntime();
bool stopRuntime();
