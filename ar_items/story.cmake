# The story experiences: story items and objects, the character head look-at, and the
# lip-sync and subtitle timeline tracks. Included from this folder's CMakeLists.txt.
vospera_library(vospera_ar_items_story
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/ARItemStoryDefault.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ARItemStoryTorfstecher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ARItemStoryWebstuhl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HeadLookAt.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LipSyncPlayableTrack.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoryPoi.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoryTypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextSwitcherTrack.cpp
  PUBLIC_DEPS
    vospera_ar_items
    vospera_ar_session
    vospera_localization
    vospera_platform_animation
    vospera_platform_lipsync
    vospera_platform_timeline
    vospera_platform_ui
    vospera_platform_engine)
