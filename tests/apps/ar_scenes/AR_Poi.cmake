# The church point's panorama downloads from the app's loopback server, which takes real
# time, while a stepped clock runs the input script as fast as the frames go (a second of
# app time in a few milliseconds). On the real clock the download ends long before the
# capture a second after the tap, so the frame shows the panorama.
set(FIXED_DT "")

# The frame is captured while the downloaded panorama shows: after the download, before the
# back key returns to the item.
function(check_scene_log log)
  string(FIND "${log}" "PanoramaPanel: downloaded " downloaded)
  string(FIND "${log}" "Captured the engine's view" captured)
  string(FIND "${log}" "ArDirector: STATE_PANORAMA -> STATE_SHOWING" back)
  if(downloaded EQUAL -1 OR captured LESS downloaded OR back LESS captured)
    message(FATAL_ERROR "${SCENE}: the frame was not captured while the downloaded panorama "
                        "showed; log in ${WORK}/run.log")
  endif()
endfunction()
