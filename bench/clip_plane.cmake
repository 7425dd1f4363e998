vospera_bench(clip_plane_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/clip_plane_bench.cpp DEPS vospera_ar_session)
