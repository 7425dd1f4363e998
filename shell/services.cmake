# The shell's services: frame-rate modes, orientation, permissions, store and share, the
# start-up splash and the diagnostics. Included by shell/CMakeLists.txt.

# Deployment settings: the app's pages in the two app stores (shared in the
# recommendation text) and the version of the app's own code (major.minor.build.revision).
set(VOSPERA_IOS_STORE_URL "https://apps.vospera.example/ios/de.quillmar.vospera"
    CACHE STRING "The app's page in the iOS app store")
set(VOSPERA_ANDROID_STORE_URL "https://apps.vospera.example/android/de.quillmar.vospera"
    CACHE STRING "The app's page in the Android app store")
set(VOSPERA_CODE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0"
    CACHE STRING "Version of the app's own code, four numbers (major.minor.build.revision)")

vospera_library(vospera_shell_services
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/FramesPerSecond.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MyLogHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PermissionHandler.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QualityController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenController.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellServiceTypes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreHelper.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VersionNumber.cpp
    ${CMAKE_CURRENT_LIST_DIR}/VosperaUiAnimation.cpp
  PUBLIC_DEPS
    vospera_localization
    vospera_platform_device
    vospera_platform_ui
    vospera_platform_tween
    vospera_platform_tween_transform)
target_compile_definitions(vospera_shell_services PRIVATE
  VOSPERA_IOS_STORE_URL="${VOSPERA_IOS_STORE_URL}"
  VOSPERA_ANDROID_STORE_URL="${VOSPERA_ANDROID_STORE_URL}"
  VOSPERA_CODE_VERSION="${VOSPERA_CODE_VERSION}"
  VOSPERA_RELEASE_BUILD=$<IF:$<CONFIG:Release,MinSizeRel>,1,0>)
