# Tests of the key-to-text scene component. Included by tests/localization/CMakeLists.txt.
vospera_test(localization_ui_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/LocalizeTextTest.cpp
  DEPS vospera_localization_ui)
