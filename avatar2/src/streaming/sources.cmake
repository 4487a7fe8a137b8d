# The avatar runtime's pose streams: packets, encodings, capture, playback and retarget.

# Skeleton encodings: the schema is compiled at build time.
avatar2_schema(kyxavatar2_streaming_schema ${CMAKE_CURRENT_LIST_DIR}/stream_encoding.fbs streaming)
find_library(KYX_XXHASH xxhash REQUIRED)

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
