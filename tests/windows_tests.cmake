# The test programs of the Windows build: the core libraries, run under Wine on the build machine.
# Left out: the window (its own checks under Xvfb), the cosmos's GL half, the command line's tests
# (they drive lingban.exe from POSIX processes) and the files below, which test the POSIX
# implementations of the platform layer (signals, fork, permissions by mode bits) or start other
# programs through fork and exec.
set(LINGBAN_TEST_SUBSYSTEMS platform settings gen layout raster pdf export selftest)
set(LINGBAN_TEST_EXCLUDE
)
