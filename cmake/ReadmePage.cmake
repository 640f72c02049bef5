# The README as HTML in `folder`, made by the target `target` in every
# build, with the files it links to under folder/docs (the pictures it
# shows, and whatever else is listed after the folder). It is rendered again
# only when the README, the renderer or one of those files changes.
function(quorel_readme_page target folder)
  set(page ${folder}/README.html)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/docs
    COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tools/render_readme.py ${PROJECT_SOURCE_DIR}/README.md ${page}
    COMMAND ${CMAKE_COMMAND} -E copy ${ARGN} ${folder}/docs
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/tools/render_readme.py ${ARGN}
    COMMENT "Rendering the README as HTML into ${folder}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${page})
endfunction()
