# Cost of an item's look changes.
if(TARGET vospera_ar_items)
  vospera_bench(items_bench
                SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/items_bench.cpp
                        ${PROJECT_SOURCE_DIR}/tests/support/AllocationCounter.cpp
                DEPS vospera_ar_items)
endif()
