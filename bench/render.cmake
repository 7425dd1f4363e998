if(TARGET vospera_platform_engine_view)
  vospera_bench(render_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp
                DEPS vospera_platform_engine_view)
endif()
