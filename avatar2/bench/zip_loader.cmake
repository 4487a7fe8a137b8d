# Reading one entry of a large asset archive: the zip loader's recorded offset against a
# search of the central directory by name.
kyx_add_benchmark(avatar2_zip_loader_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/zip_loader_bench.cpp ${PROJECT_SOURCE_DIR}/tools/builtin_archive/zip_writer.cpp
  LINK kyxavatar2_objects kyx_testing PkgConfig::minizip)
if(TARGET avatar2_zip_loader_bench)  # benchmarks may be switched off
  target_include_directories(avatar2_zip_loader_bench PRIVATE ${PROJECT_SOURCE_DIR}/tools/builtin_archive)
endif()
