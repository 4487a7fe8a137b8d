# A 20 MB download over https on loopback: through the HTTP manager against one plain
# libcurl easy transfer of the same file from the same nginx.
kyx_add_benchmark(avatar2_http_download_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/http_download_bench.cpp
  LINK kyxavatar2_objects kyx_testing CURL::libcurl)
