if(TARGET vospera_platform_window_surface AND TARGET vospera_platform_engine_view)
  vospera_bench(window_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_bench.cpp
                ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
                DEPS vospera_platform_window_surface vospera_platform_engine_view)
endif()
