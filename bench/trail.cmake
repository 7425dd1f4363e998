vospera_bench(trail_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/trail_bench.cpp
          ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
  DEPS vospera_trail)
