# Shared build helpers: every library and test goes through these, so that
# warnings and sanitizers are set in one place.

function(vospera_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                           -Wimplicit-fallthrough)
  if(VOSPERA_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(VOSPERA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VOSPERA_FUZZ needs clang (libFuzzer); use the fuzz preset")
  endif()
  # Everything the targets link is instrumented for coverage; only the targets get libFuzzer's main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VOSPERA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# vospera_library(NAME SOURCES ... DEPS ...)
# A static library rooted at the source tree, so includes read "platform/engine/Scene.h".
function(vospera_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} ${ARG_DEPS})
  vospera_target_options(${name})
endfunction()

# vospera_test(NAME SOURCES ... DEPS ... [RESOURCE_LOCK name])
# RESOURCE_LOCK keeps tests that share something (the X display) from running at once.
function(vospera_test name)
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE VOSPERA_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  vospera_target_options(${name})
  set(extra)
  if(ARG_RESOURCE_LOCK)
    set(extra RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST TEST_PREFIX "${name}."
                       PROPERTIES ENVIRONMENT "VOSPERA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${extra})
endfunction()

# vospera_bench(NAME SOURCES ... DEPS ...)
function(vospera_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  vospera_target_options(${name})
endfunction()
