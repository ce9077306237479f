# The program's version and its build date, fixed when the build folder is configured.
#
# The date is reproducible: SOURCE_DATE_EPOCH when set, else the date of the last commit, else
# (a source tree without git) the day of configuring. It is a UTC calendar date, YYYY-MM-DD.
# Sets LINGBAN_VERSION and LINGBAN_BUILD_DATE.
set(LINGBAN_VERSION "${PROJECT_VERSION}")

set(lingban_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT lingban_epoch)
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%ct
                    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}"
                    OUTPUT_VARIABLE lingban_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE lingban_git_status ERROR_QUIET)
    if(NOT lingban_git_status EQUAL 0)
      set(lingban_epoch "")
    endif()
  endif()
endif()
if(lingban_epoch MATCHES "^[0-9]+$")
  # string(TIMESTAMP) reads the time from SOURCE_DATE_EPOCH when it is set.
  set(lingban_saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} "${lingban_epoch}")
  string(TIMESTAMP LINGBAN_BUILD_DATE "%Y-%m-%d" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${lingban_saved_epoch}")
else()
  string(TIMESTAMP LINGBAN_BUILD_DATE "%Y-%m-%d" UTC)
endif()
message(STATUS "lingban ${LINGBAN_VERSION}, build date ${LINGBAN_BUILD_DATE}")
