# Cost of one tween manager update.
if(TARGET vospera_platform_tween)
  vospera_bench(tween_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tween_bench.cpp
                DEPS vospera_platform_tween)
endif()
