find_package(zstd REQUIRED CONFIG)
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/GltfBinary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCollidersItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCompactElements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCompactSkinningDataItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCompactSkinningImpl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCompactSkinningOrder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfCompactSkinningSources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageDecoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfImageSignature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfItemCollection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfKtx2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMaterialItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMeshQuantization.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMeshItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMeshPrimitiveItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMorphTargetBufferItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMorphDeltaBuffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMorphEntries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfMorphTargets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfNeutralPoseBuffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfNodeItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfQuantizedForms.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfQuantizedReaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfReaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfSkinItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfStbImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfTinyImplementation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfVendorMetadata.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GltfVertexBufferItem.cpp)
list(APPEND avatar2_links zstd::libzstd_shared)
