#!/usr/bin/env bash
# The Windows build: Quorel as a native 64-bit Windows program, made on this
# Debian machine with the mingw-w64 cross-compilers.
#   bash scripts/windows.sh        # installs what is missing, builds the packages
#   bash scripts/windows.sh test   # ... and tests the build under Wine
# The test command runs the two halves of `test` at different times:
#   bash scripts/windows.sh test-build   # the packages, and the tests compiled
#   bash scripts/windows.sh test-run     # the tests run under Wine
# Run as root on Debian 12 from the repository's top folder. The packages:
#   build-windows/quorel-win64.zip   the game to unpack anywhere (a portable copy)
#   build-windows/quorel-setup.exe   an installer (Start-menu entry, uninstaller)
#
# SDL2 and libcurl (with Windows' own TLS, Schannel) are built from Debian's
# source packages, and googletest from Debian's googletest, once, into a
# cache folder named after their versions and the compiler's (.cache/ in
# the checkout, or QUOREL_WINDOWS_CACHE).
set -euo pipefail
cd "$(dirname "$0")/.."

sdl_version=2.26.5+dfsg-1
# Raise when the way the libraries are built changes, so old builds go.
recipe=2

mode=${1:-build}
case "$mode" in
  build | test | test-build | test-run) ;;
  *) echo "usage: bash scripts/windows.sh [build|test|test-build|test-run]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh "$([ "$mode" = build ] && echo windows || echo test)"

toolchain=$PWD/cmake/MingwToolchain.cmake
jobs=$(nproc)
# The same libcurl as the Linux build's headers: Debian's current curl.
curl_version=$(dpkg-query -W -f='${source:Version}' libcurl4-openssl-dev)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
cache=${QUOREL_WINDOWS_CACHE:-$PWD/.cache}
prefix="$cache/win64-sdl2-${sdl_version}_curl-${curl_version}_gtest-${gtest_version}_mingw-${compiler_version}_${recipe}"

# Configures, builds and installs one library into the prefix, its DLL
# stripped of what only a debugger reads.
build_one() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  cmake --install "$build" --strip >/dev/null
}

# SDL2 as SDL2.dll, without the parts the game never asks for (OpenGL and
# Vulkan, haptic effects, sensors, battery state, the system's locale),
# which also keeps the build short. libcurl as libcurl.dll with Schannel for
# TLS and nothing else that would bring DLLs of its own (no zlib, IDN, SSH,
# LDAP), speaking only HTTP and FTP, the exchange's protocols. Both link
# the compiler's runtime statically, so each needs only Windows' own DLLs.
# googletest as static libraries, for the test programs.
build_libraries() {
  local work="$cache/work-win64"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "libsdl2=$sdl_version" "curl=$curl_version" 2>&1 | grep -v '^NOTICE\|^Please use\|salsa\|^git clone' || true)
  local static_runtime="-static-libgcc -static"
  # Their configure checks' answers, kept: found anew, they take two and a
  # half minutes on one processor. Curl's are kept for its upstream
  # version, which Debian's security updates keep.
  local compiler="g++-mingw-w64-x86-64-posix $compiler_version" sdl_checks curl_checks
  sdl_checks=$(/usr/bin/python3 scripts/kept-checks.py use "$PWD/cmake/checks/sdl2-windows.cmake" \
    "libsdl2 $sdl_version, $compiler")
  curl_checks=$(/usr/bin/python3 scripts/kept-checks.py use "$PWD/cmake/checks/curl-windows.cmake" \
    "curl ${curl_version%%-*}, $compiler")
  build_one "$work"/libsdl2-[0-9]* "$work/sdl-build" $sdl_checks -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
    -DSDL_LOCALE=OFF -DCMAKE_SHARED_LINKER_FLAGS="$static_runtime"
  build_one "$work"/curl-[0-9]* "$work/curl-build" $curl_checks -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF \
    -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_ZLIB=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBSSH2=OFF \
    -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DCURL_DISABLE_DICT=ON -DCURL_DISABLE_FILE=ON \
    -DCURL_DISABLE_GOPHER=ON -DCURL_DISABLE_IMAP=ON -DCURL_DISABLE_MQTT=ON -DCURL_DISABLE_POP3=ON \
    -DCURL_DISABLE_RTSP=ON -DCURL_DISABLE_SMB=ON -DCURL_DISABLE_SMTP=ON -DCURL_DISABLE_TELNET=ON \
    -DCURL_DISABLE_TFTP=ON -DCMAKE_SHARED_LINKER_FLAGS="$static_runtime"
  build_one /usr/src/googletest "$work/gtest-build" -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  # Their licences go with them into the packages.
  mkdir -p "$prefix/share/licences"
  cp "$work"/libsdl2-[0-9]*/LICENSE.txt "$prefix/share/licences/SDL2.txt"
  cp "$work"/curl-[0-9]*/COPYING "$prefix/share/licences/curl.txt"
  rm -rf "$work"
  touch "$prefix/complete"
}

# A path inside the laid-out game (./docs/title.png) as NSIS names it in
# the install folder ($INSTDIR\docs\title.png).
under_instdir() {
  local path=${1#.}
  echo "\$INSTDIR${path//\//\\}"
}

# The installer's two lists, from the folder as laid out: every file it
# puts down, folder by folder, and every file and folder (the deepest
# first) it takes away.
write_install_lists() {
  local lists=$PWD/$2
  (
    cd "$1"
    find . -type d | sort | while read -r folder; do
      echo "SetOutPath \"$(under_instdir "$folder")\""
      find "$folder" -maxdepth 1 -type f | sort | while read -r file; do echo "File \"$PWD/${file#./}\""; done
    done >"$lists/install.nsh"
    {
      find . -type f | sort | while read -r file; do echo "Delete \"$(under_instdir "$file")\""; done
      find . -mindepth 1 -type d | sort -r | while read -r folder; do echo "RMDir \"$(under_instdir "$folder")\""; done
    } >"$lists/uninstall.nsh"
  )
}

# The game and its packages, in build-windows; with the tests unless only
# the packages are wanted.
build_game_and_packages() {
  if [ ! -e "$prefix/complete" ]; then
    echo "== SDL2, libcurl and googletest for Windows, into $prefix"
    rm -rf "$prefix"
    build_libraries
  fi

  # One build for the packages and the tests: the game as it ships, the tests
  # run against the same code. It is optimised as Debian builds the Linux
  # game (-O2; the synthesizer asks for more itself). H opens the homepage
  # given in QUOREL_HOMEPAGE, as for the desktop build, or else the README
  # that lies beside the game.
  tests=$([ "$mode" = build ] && echo OFF || echo ON)
  echo "== the Windows build"
  cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DQUOREL_WERROR=ON \
    -DQUOREL_TESTS="$tests" -DQUOREL_BENCHMARKS=OFF -DQUOREL_HOMEPAGE="${QUOREL_HOMEPAGE:-}" >/dev/null
  cmake --build build-windows -j"$jobs"

  # The game laid out as players get it, in a folder Quorel: the zip holds
  # the folder, the installer puts down what is in it.
  echo "== the packages"
  stage=build-windows/stage
  rm -rf "$stage"
  cmake --install build-windows --prefix "$stage/Quorel" --strip >/dev/null
  rm -f build-windows/quorel-win64.zip
  (cd "$stage" && zip -qrX ../quorel-win64.zip Quorel)

  lists=build-windows/nsis
  rm -rf "$lists" && mkdir -p "$lists"
  write_install_lists "$stage/Quorel" "$lists"
  version=$(sed -n 's/.*kVersionText = "quorel v\([^"]*\)".*/\1/p' src/state/build_constants.h)
  makensis -V2 -DOUTFILE="$PWD/build-windows/quorel-setup.exe" -DVERSION="$version" \
    -DICON="$PWD/build-windows/quorel.ico" -DSIZE_KB="$(du -sk "$stage/Quorel" | cut -f1)" \
    -DINSTALL_LIST="$PWD/$lists/install.nsh" -DUNINSTALL_LIST="$PWD/$lists/uninstall.nsh" data/windows/quorel.nsi
  ls -l build-windows/quorel-win64.zip build-windows/quorel-setup.exe | awk '{ print $5, $9 }'
}

# The suite under Wine, then the zip and the installer played there.
test_under_wine() {
  # Wine, as the tests run it: 64-bit programs only, no prompts to fetch Mono
  # or Gecko (the game needs neither), no menu entries made on this machine
  # for the Start menu's, no debugging chatter, and Linux file names read as
  # UTF-8. One prefix is booted once a run and copied wherever a fresh one is
  # wanted.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG=-all
  export LANG=C.UTF-8
  wine_work=build-windows/wine
  rm -rf "$wine_work" && mkdir -p "$wine_work"
  pristine="$PWD/$wine_work/pristine"
  echo "== a Wine prefix"
  WINEPREFIX="$pristine" wineboot -i >/dev/null 2>&1
  WINEPREFIX="$pristine" wineserver -w
  cp -a "$pristine" "$wine_work/tests"

  # The zip and the installer are played in prefixes and an X server of
  # their own, beside the suite: the session mostly waits on the game's
  # window, and the suite leaves a third of the processors idle.
  session_log=build-windows/windows-session.log
  bash tests/e2e/windows_session.sh build-windows/quorel-win64.zip build-windows/quorel-setup.exe build-windows/bin \
    "$pristine" build-windows/test-output ${QUOREL_SETTINGS_INFO:-$([ -x build-test/tools/settings_info ] && echo build-test/tools/settings_info)} \
    >"$session_log" 2>&1 &
  session=$!

  # The whole suite, each case a Windows program under Wine (CMake runs them
  # through it), in a virtual display; the wineserver stays up between them.
  # Left out here: the exchange's load runs (ExchangeLoad, ExchangeTurnsLoad),
  # dozens of players at once for minutes, the same exchange code the quick
  # cases run; the Linux suite runs them (the README says why).
  echo "== the suite under Wine"
  export WINEPREFIX="$PWD/$wine_work/tests"
  wineserver -p
  status=0
  xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build-windows -j"$jobs" --output-on-failure \
    -E 'ExchangeLoad|ExchangeTurnsLoad' || status=$?
  wineserver -k
  unset WINEPREFIX

  echo "== the zip and the installer, played under Wine"
  session_status=0
  wait "$session" || session_status=$?
  grep -v '^XGetInputFocus returned' "$session_log" || true
  [ "$status" -eq 0 ] || exit "$status"
  [ "$session_status" -eq 0 ] || exit "$session_status"
}

case "$mode" in
  build | test-build) build_game_and_packages ;;
  test)
    build_game_and_packages
    test_under_wine
    ;;
  test-run) test_under_wine ;;
esac
