# The test programs of the Windows build: the core libraries, run under Wine on the build machine.
# Left out: the window (its own checks under Xvfb), the cosmos's GL half, and the command line's
# tests (they drive lingban.exe from POSIX processes: fork, exec, pipes, resource limits);
# lingban.exe itself is checked by tests/windows_check.sh.
set(LINGBAN_TEST_SUBSYSTEMS platform settings gen layout raster pdf export selftest)
list(APPEND LINGBAN_TEST_EXCLUDE
)
