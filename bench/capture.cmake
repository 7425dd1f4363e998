if(TARGET vospera_platform_engine_view)
  find_package(ZLIB REQUIRED)
  vospera_bench(capture_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/capture_bench.cpp
                DEPS vospera_platform_engine_view ZLIB::ZLIB)
endif()
