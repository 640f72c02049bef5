# The files for one system stand beside those of the others under one rule:
# a file NAME_web.cpp stands in for NAME_*.cpp in the browser build, and
# NAME_windows.cpp for NAME_*.cpp in the Windows build (files_web.cpp and
# files_windows.cpp for files_posix.cpp, net_transfer_web.cpp for every
# net_transfer_*.cpp). Each build leaves the other systems' files out; a
# file of one system with no twin elsewhere is that system's alone.
#
# Sets `result` to the .cpp files of `folder` that this build compiles.
function(quorel_system_sources result folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  file(GLOB browser CONFIGURE_DEPENDS ${folder}/*_web.cpp)
  file(GLOB windows CONFIGURE_DEPENDS ${folder}/*_windows.cpp)
  set(stand_ins "")
  if(EMSCRIPTEN)
    set(stand_ins ${browser})
  elseif(WIN32)
    set(stand_ins ${windows})
  endif()
  foreach(own IN LISTS browser windows)
    list(REMOVE_ITEM sources ${own})
  endforeach()
  foreach(stand_in IN LISTS stand_ins)
    string(REGEX REPLACE "_(web|windows)\\.cpp$" "_" stem "${stand_in}")
    file(GLOB replaced ${stem}*.cpp)
    foreach(file IN LISTS replaced)
      list(REMOVE_ITEM sources ${file})
    endforeach()
  endforeach()
  set(${result} ${sources} ${stand_ins} PARENT_SCOPE)
endfunction()
