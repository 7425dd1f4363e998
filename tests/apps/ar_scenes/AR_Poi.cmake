# The church point's panorama downloads from the app's loopback server, which takes real
# time, while a stepped clock runs the input script as fast as the frames go (a second of
# app time in a few milliseconds). On the real clock the download ends long before the
# capture a second after the tap, so the frame shows the panorama.
set(FIXED_DT "")
