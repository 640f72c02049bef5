#!/usr/bin/env bash
# Installs, with apt-get, whichever of the Debian 12 packages that building,
# playing and testing Quorel needs are still missing. Run as root.
#   bash scripts/install-deps.sh [run|web|deb|windows|test]
# web: what the browser build needs besides (scripts/web.sh); deb: what the
# Debian package is built with besides (scripts/deb.sh); windows: what the
# Windows build and its tests under Wine need besides (scripts/windows.sh);
# test: all.
set -euo pipefail

# python3-markdown: the README rendered as the HTML page the H key opens.
run_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libcurl4-openssl-dev
  python3-markdown
)
# python3-pyftpdlib: the FTP server (and, through its python3, the HTTP
# server) that the online exchange tests start on loopback ports.
# vsftpd, lighttpd: the servers a club runs (docs/score-server.md), which
# the exchange tests start too, as ordinary processes on loopback ports.
# libxdamage-dev: the desktop figures' probe watches for a window's first frame,
# and times the desktop program's start-up beside the page's.
# procps: pgrep, with which the test command finds the Windows build's
# processes to hold them still.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool imagemagick desktop-file-utils appstream
  python3-pyftpdlib
  vsftpd lighttpd
  libxdamage-dev
  procps
)

# The browser build: Debian's emscripten (node-acorn is the parser it runs
# under Node.js), dpkg-dev to unpack the SDL source packages it builds
# from, brotli for the site's compressed copies (gzip comes with every
# system), and Debian's chromium for the page's tests.
web_packages=(
  emscripten node-acorn dpkg-dev brotli chromium
)

# The Windows build: the mingw-w64 cross-compilers of the posix thread
# model, dpkg-dev to unpack the source packages of SDL2 and curl it builds
# from, googletest's sources, NSIS for the installer, zip for the portable
# package, and the fonts' licence that goes into both. Its tests run the
# programs under Wine (plain wine runs 64-bit programs; the 32-bit half is
# not needed), in Xvfb, played by xdotool; unzip unpacks the zip there.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64 dpkg-dev googletest nsis zip fonts-dejavu-core
  wine wine64 xvfb xauth xdotool imagemagick unzip python3-pyftpdlib
)

# The Debian package: the tools it is built and checked with. What it is
# built from is its Build-Depends, which scripts/deb.sh installs from
# debian/control. autopkgtest and man-db check the installed package.
deb_packages=(
  dpkg-dev debhelper lintian
)
deb_test_packages=(
  autopkgtest man-db
)

mode=${1:-test}
# The test command installs everything once and says so to the scripts it
# runs after that, which then find nothing left to do.
if [ "${QUOREL_DEPS_INSTALLED:-}" = test ]; then
  exit 0
fi
wanted=("${run_packages[@]}")
if [ "$mode" = test ]; then
  wanted+=("${test_packages[@]}" "${deb_test_packages[@]}")
fi
if [ "$mode" = deb ] || [ "$mode" = test ]; then
  wanted+=("${deb_packages[@]}")
fi
if [ "$mode" = windows ] || [ "$mode" = test ]; then
  wanted+=("${windows_packages[@]}")
fi
if [ "$mode" = web ] || [ "$mode" = test ]; then
  wanted+=("${web_packages[@]}")
  # Node.js and npm drive the page's tests; a machine that has them from
  # elsewhere keeps its own.
  command -v node >/dev/null && command -v npm >/dev/null || wanted+=(nodejs npm)
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done

# The tests start vsftpd and lighttpd themselves, on loopback ports; the
# install must not leave an FTP server and a web server running on this
# machine, now or after the next boot.
quiet_install() {
  local blocker=/usr/sbin/policy-rc.d made_blocker=false
  if [ ! -e "$blocker" ]; then
    printf '#!/bin/sh\nexit 101\n' > "$blocker"
    chmod +x "$blocker"
    made_blocker=true
  fi
  apt-get install -y -qq --no-install-recommends "$@" || { $made_blocker && rm -f "$blocker"; return 1; }
  $made_blocker && rm -f "$blocker"
  for service in vsftpd lighttpd; do
    if [[ " $* " == *" $service "* ]] && command -v systemctl > /dev/null; then
      systemctl disable --now "$service" > /dev/null 2>&1 || true
    fi
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  quiet_install "${missing[@]}"
fi

# The browser and Windows builds compile SDL2 (and the Windows build curl)
# from Debian's source packages, which apt-get fetches only from a deb-src
# entry. One is added for the mirror and suite that Debian's own packages
# come from, beside the machine's entry and with the same keyring; never
# twice.
source_entry=/etc/apt/sources.list.d/quorel-deb-src.sources
if [ "$mode" != run ] && [ ! -e "$source_entry" ] &&
  ! apt-get indextargets --format '$(TARGET_OF)' | grep -qx deb-src; then
  entry=$(apt-get indextargets --format '$(SOURCESENTRY)' 'Target-Of: deb' 'Component: main' 'Origin: Debian' |
    head -1)
  entry_file=${entry%:*}
  entry_line=${entry##*:}
  case "$entry_file" in
    *.sources)
      # The stanza that holds the line, its Types changed to deb-src.
      awk -v line="$entry_line" '
        NR < line && /^[[:space:]]*$/ { start = NR + 1 }
        NR >= line && /^[[:space:]]*$/ { exit }
        { lines[NR] = $0 }
        END { for (i = (start ? start : 1); i in lines; i++)
                print (lines[i] ~ /^Types:/ ? "Types: deb-src" : lines[i]) }
      ' "$entry_file" >"$source_entry"
      ;;
    *)
      sed -n "${entry_line}p" "$entry_file" | sed 's/^deb /deb-src /' >"${source_entry%.sources}.list"
      source_entry=${source_entry%.sources}.list
      ;;
  esac
  echo "Added source packages: $source_entry"
  apt-get update -qq
fi
