/*
 * Sends the compiler's log lines to KYX_LOG_AS under one tag.
 */
#pragma once

#include "core/profiling/source_log.h"

#define RIG_COMPILER_LOG(level, ...) KYX_LOG_AS(level, "RigGraphCompiler", __VA_ARGS__)
