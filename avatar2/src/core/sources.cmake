# The avatar runtime's foundations: context, facets, system state, export frame, events, memory, tasks,
# dynamic values, analytics, names, maths, profiling.

find_package(zstd REQUIRED CONFIG)
if(NOT TARGET PkgConfig::jansson)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(jansson REQUIRED IMPORTED_TARGET GLOBAL jansson)
endif()

# Build stamps: a release pipeline sets them; a plain build leaves them unknown and
# carries no diff.
set(AVATAR2_BUILD_REVISION "<unknown>" CACHE STRING "Source revision built into the avatar runtime")
set(AVATAR2_BUILD_DIFF "<No associated diff>" CACHE STRING "Local changes built into the avatar runtime")
set(AVATAR2_BUILD_DATE_TIME "<unknown>" CACHE STRING "Release date and time of the avatar runtime")
cmake_host_system_information(RESULT avatar2_build_host QUERY HOSTNAME)
set(AVATAR2_BUILD_MACHINE "${avatar2_build_host}" CACHE STRING "Build machine named in the avatar runtime")
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/build_info.cpp PROPERTIES COMPILE_DEFINITIONS
  "AVATAR2_BUILD_REVISION=\"${AVATAR2_BUILD_REVISION}\";AVATAR2_BUILD_DIFF=\"${AVATAR2_BUILD_DIFF}\";AVATAR2_BUILD_DATE_TIME=\"${AVATAR2_BUILD_DATE_TIME}\";AVATAR2_BUILD_MACHINE=\"${AVATAR2_BUILD_MACHINE}\"")

# The built-in certificate bundle: generated from the system's certificate store at
# build time and embedded in the library as raw bytes.
set(avatar2_ca_bundle_frame ${CMAKE_CURRENT_BINARY_DIR}/min_ca_bundle.zst)
set(avatar2_ca_bundle_store /usr/share/ca-certificates/mozilla CACHE PATH
  "Directory of the public root certificates built into the avatar runtime")
add_custom_command(OUTPUT ${avatar2_ca_bundle_frame}
  COMMAND kyx_ca_bundle ${avatar2_ca_bundle_frame} ${avatar2_ca_bundle_store}
  DEPENDS kyx_ca_bundle
  COMMENT "Building the built-in certificate bundle"
  VERBATIM)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/min_ca_bundle_zstd.cpp PROPERTIES
  OBJECT_DEPENDS ${avatar2_ca_bundle_frame}
  COMPILE_DEFINITIONS "KYX_MIN_CA_BUNDLE_FILE=\"${avatar2_ca_bundle_frame}\"")
list(APPEND avatar2_sources ${avatar2_ca_bundle_frame})

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/access_token_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/analytics_configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/analytics_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/analytics_logger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/builtin_metrics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/os_build_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/performance_analytics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/running_avg_aggregator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/analytics/running_percentile_aggregator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bridges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/build_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ca_bundle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/configuration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/blob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/domain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/domain_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/escape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/field_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/jansson_json_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/json_defaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/json_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/json_structure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/name_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/primitives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/string_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/type.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/type_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/type_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/type_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dyno/value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/entry_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/buffer_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/cpp_payload_gatherers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/deferred_event_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/dynamic_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_broadcaster.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_constants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_declaration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_id_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_payload_type_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_sink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_subscription_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/host_event_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/host_payload_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/payload_blocks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/required_payload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/running_event_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events/typed_payloads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/facet_id.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jansson_allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_convert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logger_bridge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/client_space.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/arithmetic_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/comparison_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/expression.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/expression_impl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/expression_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/function_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/node.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/node_evaluation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/node_validation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/operand_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/scalar_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/slerp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/token.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/tree_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/variable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/expressions/vector_functions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/matrix.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/quaternion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/math/transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory/allocation_counters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory/allocator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/memory/global_operators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/min_ca_bundle_zstd.cpp
  ${CMAKE_CURRENT_LIST_DIR}/module_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names/global_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names/load_request_vocabulary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/names/string_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/platforms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiling/directory_listing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiling/named_scope.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiling/thread_name.cpp
  ${CMAKE_CURRENT_LIST_DIR}/profiling/vr_subsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/result_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/show_build_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stats_copy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_lock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/system_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks/multi_queue_task_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks/task_executor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks/task_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks/task_system.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tasks/task_wrapper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/trusted_certificates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uuid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xoshiro256.cpp)
list(APPEND avatar2_links zstd::libzstd_shared PkgConfig::jansson)
