# The Windows build, configured by scripts/windows.sh with the mingw-w64
# toolchain (cmake/MingwToolchain.cmake), on SDL2, libcurl and googletest
# built for Windows from Debian's sources into the folder named in
# CMAKE_PREFIX_PATH. Every program lands in <build>/bin beside SDL2.dll and
# libcurl.dll, so each runs where it was built, under Wine too.

find_package(SDL2 CONFIG REQUIRED)
# Only curl's headers: the transfers load libcurl.dll when the first one
# starts (platform/net_transfer_curl_library_windows.cpp).
find_path(CURL_INCLUDE_DIRS curl/curl.h REQUIRED)
find_file(QUOREL_CURL_DLL NAMES libcurl.dll libcurl-4.dll PATH_SUFFIXES bin REQUIRED)
# The libraries' own licences, kept with them (SDL2.txt, curl.txt).
find_path(QUOREL_LIBRARY_LICENCES SDL2.txt PATH_SUFFIXES share/licences REQUIRED)
set(QUOREL_SDL_LIBRARIES SDL2::SDL2)
# Winsock for the transfers' sockets; the shell's known folders, COM's
# memory and their GUIDs for the player's folder.
set(QUOREL_SYSTEM_LIBRARIES ws2_32 shell32 ole32 uuid)

# Windows 10's API, with windows.h kept to its core and without its min and
# max macros, which would clash with std::min and std::max.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)
# Every program carries the C++ runtime and the threads library inside
# itself, so the game needs Windows' own DLLs and SDL2.dll alone (and
# libcurl.dll to exchange scores).
add_link_options(-static)

set(QUOREL_WINDOWS_BIN ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${QUOREL_WINDOWS_BIN})
get_target_property(QUOREL_SDL_DLL SDL2::SDL2 IMPORTED_LOCATION_RELEASE)
file(COPY ${QUOREL_SDL_DLL} ${QUOREL_CURL_DLL} DESTINATION ${QUOREL_WINDOWS_BIN})
# The game lies in one folder on Windows, its README and licences with it.
set(CMAKE_INSTALL_BINDIR .)

# The game as players get it: a windowed program (a double-click opens no
# console) with its icon and version, SDL2.dll and libcurl.dll beside it,
# the README as HTML with the pictures and pages it links to, and the
# licences of everything inside. `cmake --install` lays it out flat, as the
# zip and the installer carry it (scripts/windows.sh).
function(quorel_windows_package target)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  set(icon ${CMAKE_BINARY_DIR}/quorel.ico)
  file(GLOB icon_pictures ${PROJECT_SOURCE_DIR}/data/icons/quorel-*.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/ico_from_pngs.py ${icon} ${icon_pictures}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/ico_from_pngs.py ${icon_pictures}
    COMMENT "Packing the icon for Windows"
    VERBATIM)
  string(REPLACE "." "," QUOREL_VERSION_COMMAS "${QUOREL_VERSION}")
  set(QUOREL_ICON ${icon})
  configure_file(${PROJECT_SOURCE_DIR}/data/windows/quorel.rc.in ${CMAKE_BINARY_DIR}/quorel.rc @ONLY)
  add_custom_target(${target}_icon DEPENDS ${icon})
  add_dependencies(${target} ${target}_icon)
  get_target_property(target_folder ${target} SOURCE_DIR)
  set_source_files_properties(${CMAKE_BINARY_DIR}/quorel.rc DIRECTORY ${target_folder} PROPERTIES OBJECT_DEPENDS ${icon})
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/quorel.rc)

  file(GLOB docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*)
  quorel_readme_page(${target}_readme ${QUOREL_WINDOWS_BIN} ${docs})
  install(FILES ${QUOREL_SDL_DLL} ${QUOREL_CURL_DLL} ${QUOREL_WINDOWS_BIN}/README.html DESTINATION .)
  install(FILES ${docs} DESTINATION docs)
  install(FILES ${QUOREL_LIBRARY_LICENCES}/SDL2.txt ${QUOREL_LIBRARY_LICENCES}/curl.txt
    DESTINATION licences)
  install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licences RENAME mingw-w64-runtime.txt)
  install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licences RENAME gcc-runtime.txt)
  install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION licences RENAME fonts-dejavu.txt)
endfunction()
