# The libraries whose component types the app registers when they are part of the build
# (a module folder joins the build once it has a CMakeLists.txt). Each adds a definition
# VOSPERA_HAVE_<NAME> that Registration.cpp tests.
foreach(pair
    "vospera_platform_render=RENDER"
    "vospera_platform_physics=PHYSICS"
    "vospera_localization_ui=LOCALIZATION_UI"
    "vospera_ar_session=AR_SESSION"
    "vospera_ar_items=AR_ITEMS"
    "vospera_ui=UI_PANELS"
    "vospera_ar_flow=AR_FLOW"
    "vospera_app_input=APP_INPUT"
    "vospera_trail=TRAIL"
    "vospera_ar_items_story=AR_ITEMS_STORY")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 lib)
  list(GET pair 1 name)
  if(TARGET ${lib})
    target_link_libraries(vospera PRIVATE ${lib})
    target_compile_definitions(vospera PRIVATE VOSPERA_HAVE_${name}=1)
  endif()
endforeach()
