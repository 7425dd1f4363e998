# Cost of reading world transforms.
vospera_bench(transform_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/transform_bench.cpp
  DEPS vospera_platform_engine)
