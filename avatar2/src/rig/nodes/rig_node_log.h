/*
 * Gives rig node code one logging macro with a fixed channel.
 */
#pragma once

#include "core/profiling/source_log.h"

#define RIG_NODES_LOG(level, ...) KYX_LOG_AS(level, "RigGraphV2Nodes", __VA_ARGS__)
