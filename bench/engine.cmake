vospera_bench(engine_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp DEPS vospera_platform_engine vospera_platform_tween_transform)
