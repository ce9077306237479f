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
