# The browser build, configured by scripts/web.sh with Debian's emscripten:
# the game alone (no tools, tests or install), on an SDL2 that web.sh builds
# for the browser from Debian's source package and hands in through SDL2_DIR. The network library stays out: a page
# can speak no FTP, so the browser's platform makes no transfers.

find_package(SDL2 CONFIG REQUIRED)
# By target, never -lSDL2: emcc would take that for its own port, which it
# would have to download.
set(QUOREL_SDL_LIBRARIES SDL2::SDL2-static)
set(QUOREL_SYSTEM_LIBRARIES "")

set(QUOREL_PAGE_FOLDER ${PROJECT_SOURCE_DIR}/web)

# Links the program into quorel.js and quorel.wasm and lays out the static
# site in <build>/site: the page, the script and the WebAssembly, and the
# README as HTML with its screenshots, which H opens when the build names no
# homepage of its own (scripts/web.sh gives QUOREL_HOMEPAGE=README.html).
function(quorel_browser_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
  set(runtime_functions ${CMAKE_BINARY_DIR}/sdl_runtime_functions.txt)
  file(WRITE ${runtime_functions} "$autoResumeAudioContext\n$dynCall\n")
  target_link_options(${target} PRIVATE
    # The main loop and the pause block in their event waits, and a save
    # waits for IndexedDB: Asyncify lets those calls hand control back to
    # the browser and resume where they were. Only the functions on a direct
    # call path to such a wait are rebuilt for it, which keeps the rest as
    # small and quick as without (the page starts about a quarter sooner):
    # a call through a function pointer must never lead to a wait. The
    # page's tests walk every path that waits (a pass, the pause, the save
    # after a name entry and at the end).
    -sASYNCIFY
    -sASYNCIFY_IGNORE_INDIRECT
    -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1
    -sENVIRONMENT=web
    # quorel_pre.js starts main with ccall, to hear when it ends.
    -sEXPORTED_RUNTIME_METHODS=ccall
    -lidbfs.js
    --pre-js ${QUOREL_PAGE_FOLDER}/quorel_pre.js
    # A self-built SDL2 needs these of the runtime, which its port would
    # have asked for. Handed over in a file: no shell may expand the $.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${runtime_functions})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QUOREL_PAGE_FOLDER}/quorel_pre.js)
  # Copied on every build, so an edited page is never left behind; the
  # README's page is made only when it has changed. Last comes the service
  # worker, which lists every file of the site with its SHA-256
  # (cmake/WebSite.cmake).
  set(site ${CMAKE_BINARY_DIR}/site)
  file(GLOB page_scripts CONFIGURE_DEPENDS ${QUOREL_PAGE_FOLDER}/*.js)
  list(REMOVE_ITEM page_scripts ${QUOREL_PAGE_FOLDER}/quorel_pre.js)
  add_custom_target(${target}_site ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${CMAKE_COMMAND} -E copy ${QUOREL_PAGE_FOLDER}/index.html ${QUOREL_PAGE_FOLDER}/manifest.webmanifest
            ${page_scripts} ${site}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUOREL_PAGE_FOLDER}/icons ${site}/icons
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${QUOREL_PAGE_FOLDER}/controls ${site}/controls
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${site}/quorel.js
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE_DIR:${target}>/quorel.wasm ${site}/quorel.wasm
    DEPENDS ${target}
    COMMENT "Laying out the page in ${site}"
    VERBATIM)
  # Everything under docs/ goes along: the README links to the club's server
  # guide too, which the page can show.
  file(GLOB docs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*)
  quorel_readme_page(${target}_readme ${site} ${docs})
  add_custom_target(${target}_service_worker ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${QUOREL_PAGE_FOLDER}/sw.js.in
            -P ${PROJECT_SOURCE_DIR}/cmake/WebSite.cmake
    COMMENT "Writing the service worker of ${site}"
    VERBATIM)
  add_dependencies(${target}_service_worker ${target}_site ${target}_readme)
endfunction()
