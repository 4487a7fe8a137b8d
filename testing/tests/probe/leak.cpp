#include "probe.h"

extern "C" {

// Marked for export and matching the library's prefix, but in no header.
PROBE_API int probe_Undocumented(void) { return 7; }

// Marked for export, but the version script keeps it local.
PROBE_API int internal_Visible(void) { return 8; }
}
