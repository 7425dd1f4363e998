vospera_bench(scene_load_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/scene_load_bench.cpp
  DEPS vospera_platform_engine)
