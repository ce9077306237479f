# lingban_embed(<target> <file relative to source dir> <namespace::function>)
# Adds a generated source to <target> whose function returns the file's bytes.
set(LINGBAN_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake")
function(lingban_embed target file symbol)
  string(MAKE_C_IDENTIFIER "${file}" id)
  set(out "${CMAKE_BINARY_DIR}/embedded/${id}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/${file} -DOUT=${out} -DSYMBOL=${symbol}
            -P "${LINGBAN_EMBED_SCRIPT}"
    DEPENDS "${CMAKE_SOURCE_DIR}/${file}" "${LINGBAN_EMBED_SCRIPT}"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()

# lingban_embed_joined(<target> <namespace::function> <file> [<file> ...])
# The same for several files joined one after another into one text.
function(lingban_embed_joined target symbol)
  set(files ${ARGN})
  string(MAKE_C_IDENTIFIER "${symbol}" id)
  set(out "${CMAKE_BINARY_DIR}/embedded/${id}_joined.cpp")
  set(paths "")
  set(deps "")
  foreach(f IN LISTS files)
    list(APPEND deps "${CMAKE_SOURCE_DIR}/${f}")
    if(paths)
      string(APPEND paths "|")
    endif()
    string(APPEND paths "${CMAKE_SOURCE_DIR}/${f}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DIN=${paths}" -DOUT=${out} -DSYMBOL=${symbol} -P "${LINGBAN_EMBED_SCRIPT}"
    DEPENDS ${deps} "${LINGBAN_EMBED_SCRIPT}"
    COMMENT "Embedding ${files}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
