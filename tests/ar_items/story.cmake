# Tests of the story experiences; included from this folder's CMakeLists.txt.
vospera_test(ar_items_story_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/StoryTestUtil.h
    ${CMAKE_CURRENT_LIST_DIR}/StoryTracksTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadLookAtTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoryPoiTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoryItemsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoryScenesTest.cpp
  DEPS vospera_ar_items_story vospera_platform_render vospera_ui nlohmann_json::nlohmann_json)
