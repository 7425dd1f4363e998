# The shell's AR availability check. Paths are relative to this file, so the file can be
# included from any folder (once).
if(NOT TARGET vospera_bridge_ar)
  vospera_library(vospera_bridge_ar
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ArAvailabilityChecker.cpp
    PUBLIC_DEPS vospera_platform_ar vospera_platform_engine)
endif()
