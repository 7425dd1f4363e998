# A large database backup from the page to the file, with its peak memory.
if(TARGET vospera_bridge_host)
  vospera_bench(backup_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/backup_bench.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
                DEPS vospera_bridge_host)
endif()
# The same message through the real web view (needs a display).
if(TARGET vospera_platform_webview_gtk)
  vospera_bench(backup_webview_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/backup_webview_bench.cpp
                DEPS vospera_platform_webview_gtk)
endif()
