# Tests of the web-view host (bridge/host.cmake). Paths are relative to this file.
vospera_test(bridge_host_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/host_test.cpp
  DEPS vospera_bridge_host)
