#!/usr/bin/env bash
# The browser build: Quorel as WebAssembly on a static page.
#   bash scripts/web.sh          # installs what is missing, builds build-web/site/
#   bash scripts/web.sh serve    # ... and serves it on http://127.0.0.1:8000/
#   bash scripts/web.sh test     # ... and tests the page in headless Chromium
# Run as root on Debian 12 from the repository's top folder. The site is
# index.html, its scripts, quorel.js and quorel.wasm, the web app manifest
# with its icons, the service worker, and README.html with its pictures (for
# the H key), each text file with a gzip and a brotli copy beside it: any
# web server can host the folder (the README shows lighttpd's configuration).
#
# Debian's emscripten cannot fetch its SDL port here, so SDL2 is built from
# Debian's own source package, once, into a cache folder named after its
# version and the compiler's (.cache/ in the checkout, or QUOREL_WEB_CACHE).
set -euo pipefail
cd "$(dirname "$0")/.."

sdl_version=2.26.5+dfsg-1
# Raise when the way the libraries are built changes, so old builds go.
recipe=1

bash scripts/install-deps.sh "$([ "${1:-}" = test ] && echo test || echo web)"
# emcc runs its JavaScript tools with Debian's acorn, found through NODE_PATH,
# and itself on Debian's Python (quicker to start than any other python3 on
# the PATH, which counts over the hundreds of compiler runs of SDL's checks).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export EMSDK_PYTHON=/usr/bin/python3

emscripten_version=$(dpkg-query -W -f='${Version}' emscripten)
cache=${QUOREL_WEB_CACHE:-$PWD/.cache}
prefix="$cache/sdl2-${sdl_version}_emscripten-${emscripten_version}_${recipe}"

# SDL without threads (they would need a cross-origin-isolated page) and
# without the parts the game has no use for. The game mixes its own sound.
build_libraries() {
  local work="$cache/work"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -qq "libsdl2=$sdl_version")
  # Its configure checks' answers, kept: found anew, they take minutes.
  local kept_checks
  kept_checks=$(/usr/bin/python3 scripts/kept-checks.py use "$PWD/cmake/checks/sdl2-browser.cmake" \
    "libsdl2 $sdl_version, emscripten $emscripten_version")
  emcmake cmake $kept_checks -S "$work"/libsdl2-[0-9]* -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF -DSDL_LOCALE=OFF -DSDL_VIRTUAL_JOYSTICK=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF -DSDL_OPENGL=OFF \
    -DSDL_VULKAN=OFF >/dev/null
  cmake --build "$work/sdl-build" -j"$(nproc)"
  cmake --install "$work/sdl-build" >/dev/null
  rm -rf "$work"
  touch "$prefix/complete"
}

if [ ! -e "$prefix/complete" ]; then
  echo "== SDL2 for the browser, into $prefix"
  rm -rf "$prefix"
  build_libraries
fi

# Compressed copies beside every file that a browser takes compressed, made
# anew on every build so that none is left from an earlier one. A server
# that knows the browser takes them sends them instead (scripts/serve_site.py,
# and the lighttpd configuration in the README).
compress_site() {
  local site=$1
  find "$site" -type f \( -name '*.gz' -o -name '*.br' \) -delete
  find "$site" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.webmanifest' \
    -o -name '*.md' \) -print0 |
    while IFS= read -r -d '' file; do
      gzip -9 -n -k -f "$file"
      brotli -q 11 -k -f "$file"
    done
}

# H opens the homepage given in QUOREL_HOMEPAGE, as for the desktop build,
# or else the README that lies beside the page.
echo "== the browser build"
# Built for size: every byte crosses a phone's link before the first frame,
# and the synthesizer, which would feel it, is built for speed whatever the
# build type says (src/CMakeLists.txt).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DQUOREL_WERROR=ON \
  -DQUOREL_HOMEPAGE="${QUOREL_HOMEPAGE:-README.html}" \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" >/dev/null
cmake --build build-web -j"$(nproc)"
compress_site build-web/site

case "${1:-}" in
  serve)
    echo "Serving build-web/site on http://127.0.0.1:8000/ (Ctrl+C ends)"
    exec /usr/bin/python3 scripts/serve_site.py build-web/site 8000
    ;;
  test)
    echo "== the page in headless Chromium"
    cd tests/web
    # The packages are installed again only when their lock file has changed.
    if ! cmp -s package-lock.json node_modules/.installed-lock.json; then
      npm ci --no-audit --no-fund --loglevel=error
      cp package-lock.json node_modules/.installed-lock.json
    fi
    # The start-up budget compares the page with the desktop build that
    # QUOREL_DESKTOP_BUILD names (scripts/test.sh sets it).
    QUOREL_SITE=../../build-web/site exec node --test
    ;;
esac
