# Runs one AR scene end to end in the headless app and checks what it printed:
#   cmake -DAPP=... -DSCENE=AR_X -DDIR=<this folder> -DWORK=<scratch folder> -P RunArScene.cmake
# The page launches the scene, the scene's input script plays the user (place, the
# experience's own controls, a screenshot share, close). The run must reach the showing
# state, share the screenshot, return to the web view, capture a frame, and log no error.
# EXPECT (optional, ";"-separated) names further lines the run must print; with
# EXPECT_IN_ORDER set they must come in that order. SECONDS (default 23) is the run's
# length in app seconds, CAPTURE (default 13.5) the app time of the captured frame.
#
# A scene's own run settings, when it needs any, are in AR_X.cmake beside its input script:
# FIXED_DT, the clock's step in seconds (default 0.05; empty: the real clock), and a
# function check_scene_log(log) for further checks of what the run printed.
if(NOT DEFINED SECONDS OR SECONDS STREQUAL "")
  set(SECONDS 23)
endif()
if(NOT DEFINED CAPTURE OR CAPTURE STREQUAL "")
  set(CAPTURE 13.5)
endif()
if(NOT CAPTURE LESS SECONDS)
  message(FATAL_ERROR "${SCENE}: the capture at ${CAPTURE} s comes after the run's end at ${SECONDS} s")
endif()
set(FIXED_DT 0.05)
if(EXISTS ${DIR}/${SCENE}.cmake)
  include(${DIR}/${SCENE}.cmake)
endif()
set(clock)
if(NOT FIXED_DT STREQUAL "")
  set(clock --fixed-dt ${FIXED_DT})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/page.pagescript "0.5 pwaIsReady\n6.0 launchArScene%20${SCENE}\n")
execute_process(
  COMMAND ${APP} --headless --page-script ${WORK}/page.pagescript
          --input-script ${DIR}/${SCENE}.inputscript ${clock} --seconds ${SECONDS}
          --data-dir ${WORK}/data --capture-at ${CAPTURE} ${WORK}/${SCENE}.png
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 240)
set(log "${out}${err}")
file(WRITE ${WORK}/run.log "${log}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${SCENE}: the app ended with ${result}; log in ${WORK}/run.log")
endif()
set(required
    "ArDirector: STATE_PLACING_POSSIBLE -> STATE_SHOWING"
    "TAKING SCREENSHOT"
    "bridge-event \"arScreenshotShared\" \"\""
    ${EXPECT})
foreach(line IN LISTS required)
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SCENE}: missing \"${line}\"; log in ${WORK}/run.log")
  endif()
endforeach()
if(EXPECT_IN_ORDER)
  set(rest "${log}")
  set(previous "the start")
  foreach(line IN LISTS EXPECT)
    string(FIND "${rest}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${SCENE}: \"${line}\" does not follow \"${previous}\"; log in ${WORK}/run.log")
    endif()
    string(LENGTH "${line}" length)
    math(EXPR from "${at} + ${length}")
    string(SUBSTRING "${rest}" ${from} -1 rest)
    set(previous "${line}")
  endforeach()
endif()
# Closing returns to the web view: it shows again after the close press.
string(FIND "${log}" "press CloseButton" closed)
string(FIND "${log}" "web-view shown" shown REVERSE)
if(closed EQUAL -1 OR shown LESS closed)
  message(FATAL_ERROR "${SCENE}: the web view did not return after closing; log in ${WORK}/run.log")
endif()
if(log MATCHES "\\[(error|exception)\\]")
  message(FATAL_ERROR "${SCENE}: the run logged an error; log in ${WORK}/run.log")
endif()
if(COMMAND check_scene_log)
  check_scene_log("${log}")
endif()
if(NOT EXISTS ${WORK}/${SCENE}.png)
  message(FATAL_ERROR "${SCENE}: no frame was captured")
endif()
