# Asset loaders by URI scheme, asset parsers by kind, and their registry.
find_package(CURL REQUIRED)
list(APPEND avatar2_sources
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_loader_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/asset_parser_base.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sensitive_query_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uri_redaction.cpp)
list(APPEND avatar2_links CURL::libcurl)
