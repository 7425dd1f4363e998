# The key-to-text scene component (needs the user-interface text element).
vospera_library(vospera_localization_ui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalizeText.cpp
  PUBLIC_DEPS vospera_localization vospera_platform_ui)
