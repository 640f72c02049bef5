# Turns binary asset files into C++ sources at build time, so the program
# carries every picture, sound and tune inside itself and needs none of the
# generators' tools to build.
#
# Each file NAME.EXT becomes the symbols `asset_NAME_EXT` (the bytes) and
# `asset_NAME_EXT_size`, declared by the catalogue that uses them.

set(QUOREL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(quorel_embed_assets target)
  # A library needs one source even before the first asset exists.
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/embedded/anchor.cpp")
  file(WRITE "${anchor}" "// Generated; keeps the asset library non-empty.\n")
  set(sources "${anchor}")
  foreach(file IN LISTS ARGN)
    get_filename_component(name "${file}" NAME)
    string(MAKE_C_IDENTIFIER "asset_${name}" symbol)
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DSYMBOL=${symbol} -P ${QUOREL_EMBED_SCRIPT}
      DEPENDS "${file}" "${QUOREL_EMBED_SCRIPT}"
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources "${output}")
  endforeach()
  add_library(${target} STATIC ${sources})
endfunction()
