# The avatar runtime's pose streams: packets, encodings, capture, playback and retarget.
# Skeleton encodings: the schema is compiled at build time.
find_program(KYX_FLATC flatc REQUIRED)
set(avatar2_streaming_generated ${CMAKE_CURRENT_BINARY_DIR}/streaming_generated)
set(avatar2_streaming_schema_header ${avatar2_streaming_generated}/streaming/stream_encoding_generated.h)
add_custom_command(
  OUTPUT ${avatar2_streaming_schema_header}
  COMMAND ${KYX_FLATC} --cpp --no-warnings -o ${avatar2_streaming_generated}/streaming
          ${CMAKE_CURRENT_LIST_DIR}/stream_encoding.fbs
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/stream_encoding.fbs
  COMMENT "Compiling the skeleton encoding schema")
add_library(kyxavatar2_streaming_schema INTERFACE)
target_include_directories(kyxavatar2_streaming_schema SYSTEM INTERFACE ${avatar2_streaming_generated})
find_library(KYX_XXHASH xxhash REQUIRED)
list(APPEND avatar2_sources ${avatar2_streaming_schema_header})

list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/bit_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/byte_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/capture_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pack_modes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/packet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/playback_component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pose_serializer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton_encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/skeleton_packing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/smallest_three.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streaming_exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/streaming_retarget.cpp)
list(APPEND avatar2_links kyxavatar2_streaming_schema ${KYX_XXHASH})
