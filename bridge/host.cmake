# The web-view host: the web view's scene component and `VosperaWebView`, which turns page
# messages into bridge events and back. Paths are relative to this file, so the file can be
# included from any folder.
set(VOSPERA_WEB_APP_URL "https://app.vospera.invalid/" CACHE STRING
    "Address of the bundled web application (an https address ending in '/')")
vospera_library(vospera_bridge_host
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VosperaWebView.cpp ${CMAKE_CURRENT_LIST_DIR}/WebViewComponent.cpp
  PUBLIC_DEPS vospera_bridge_protocol vospera_platform_engine vospera_platform_webview)
target_compile_definitions(vospera_bridge_host PRIVATE VOSPERA_WEB_APP_URL="${VOSPERA_WEB_APP_URL}")
