# Collects the non-ASCII runs of the program's sources and of its embedded texts into one string
# literal, so the interface font atlas holds every character the program itself can show.
# Arguments: -DSRC=<src folder> -DDATA=<embedded text files, ;-separated> -DOUT=<generated .cpp>
file(GLOB_RECURSE files ${SRC}/*.cpp ${SRC}/*.h)
list(SORT files)
list(APPEND files ${DATA})
set(all "")
foreach(f IN LISTS files)
  file(READ ${f} content)
  # Anything outside printable ASCII and the usual white space: the bytes of UTF-8 sequences.
  string(REGEX MATCHALL "[^\t\n\r -~]+" runs "${content}")
  foreach(r IN LISTS runs)
    string(APPEND all "${r}")
  endforeach()
endforeach()
set(body "// Generated from the program's sources: their non-ASCII text.\n#include <string_view>\nnamespace lingban {\nstd::string_view ui_source_text() {\n  return \"${all}\";\n}\n}  // namespace lingban\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL body)
    return()
  endif()
endif()
# Written beside the target and renamed over it, so a compiler never reads half a file.
string(RANDOM LENGTH 8 tag)
file(WRITE ${OUT}.${tag}.tmp "${body}")
file(RENAME ${OUT}.${tag}.tmp ${OUT})
