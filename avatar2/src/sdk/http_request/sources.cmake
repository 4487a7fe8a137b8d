list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/certificate_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/curl_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/manager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/openssl_at_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/request.cpp
  ${CMAKE_CURRENT_LIST_DIR}/requester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/transfer_stats.cpp)
find_package(OpenSSL REQUIRED)
list(APPEND avatar2_links CURL::libcurl OpenSSL::SSL OpenSSL::Crypto)
