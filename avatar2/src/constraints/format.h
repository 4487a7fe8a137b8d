#pragma once

// fmt's "{}" formatting, compiled into the files that use it.
#define FMT_HEADER_ONLY
#include <fmt/format.h>
