# Turns binary asset files into C++ sources at build time, so the program
# carries every picture, sound and tune inside itself and needs none of the
# generators' tools to build.
#
# Each file NAME.EXT becomes the symbols `asset_NAME_EXT` (the bytes) and
# `asset_NAME_EXT_size`, all declared in the generated header
# `embedded_assets.h`, which the catalogues of pictures and sounds include.

set(QUOREL_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake")

function(quorel_embed_assets target)
  # A library needs one source even before the first asset exists.
  set(anchor "${CMAKE_CURRENT_BINARY_DIR}/embedded/anchor.cpp")
  file(WRITE "${anchor}" "// Generated; keeps the asset library non-empty.\n")
  set(sources "${anchor}")
  set(declarations "")
  foreach(file IN LISTS ARGN)
    get_filename_component(name "${file}" NAME)
    string(MAKE_C_IDENTIFIER "asset_${name}" symbol)
    string(APPEND declarations
      "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}_size;\n")
    set(output "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DSYMBOL=${symbol} -P ${QUOREL_EMBED_SCRIPT}
      DEPENDS "${file}" "${QUOREL_EMBED_SCRIPT}"
      COMMENT "Embedding ${name}"
      VERBATIM)
    list(APPEND sources "${output}")
  endforeach()
  # Written only when the list of assets changes, so editing an asset does
  # not rebuild everything that includes the header.
  file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/embedded/embedded_assets.h" CONTENT
    "// Generated from the files in assets/; do not edit.\n#pragma once\n\n#include <cstddef>\n#include <span>\n\n// The bytes of one embedded asset.\nusing AssetBytes = std::span<const unsigned char>;\n\n${declarations}")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/embedded")
endfunction()
