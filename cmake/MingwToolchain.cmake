# Cross-compiling for 64-bit Windows on Debian with the mingw-w64 compilers
# of the posix thread model (std::thread and std::mutex need it). Programs
# built here run under Wine: CMake runs them through it wherever it would
# run one (GoogleTest's test discovery, ctest), so the Windows test suite
# runs on this machine (through scripts/wine-run.sh, which keeps Wine's
# services off ctest's pipes). The libraries the game links (SDL2, and libcurl and
# googletest beside it) come from the folders named in CMAKE_PREFIX_PATH,
# which are searched as they stand as well as under the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
