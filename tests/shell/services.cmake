# Tests of the shell's services (the frame-rate modes, orientation, permissions, store and
# share, the splash and the diagnostics). Included by tests/shell/CMakeLists.txt.
vospera_test(services_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/services_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_test_splash.cpp
    ${CMAKE_CURRENT_LIST_DIR}/services_test_diagnostics.cpp
  DEPS vospera_shell_services)
# The deployment settings the services are built with, to check the texts that hold them.
target_compile_definitions(services_test PRIVATE
  VOSPERA_IOS_STORE_URL="${VOSPERA_IOS_STORE_URL}"
  VOSPERA_ANDROID_STORE_URL="${VOSPERA_ANDROID_STORE_URL}"
  VOSPERA_CODE_VERSION="${VOSPERA_CODE_VERSION}")
