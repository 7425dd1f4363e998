# The bridge's codec and database backup.
if(TARGET vospera_bridge_protocol)
  vospera_bench(bridge_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/bridge_bench.cpp
                DEPS vospera_bridge_protocol)
endif()
