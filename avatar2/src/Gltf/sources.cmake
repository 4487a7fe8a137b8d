find_package(zstd REQUIRED CONFIG)
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageDecoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageSignature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfStbImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfTinyImplementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfVendorMetadata.cpp)
list(APPEND avatar2_links zstd::libzstd_shared)
