# Compile options shared by every target of the project's own code.
add_library(kyx_project_options INTERFACE)
target_compile_options(kyx_project_options INTERFACE
  -Wall -Wextra
  $<$<BOOL:${KYX_WERROR}>:-Werror>)
target_link_options(kyx_project_options INTERFACE -Wl,--as-needed)
