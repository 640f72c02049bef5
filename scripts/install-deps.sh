#!/usr/bin/env bash
# Installs, with apt-get, whichever of the Debian 12 packages that building,
# playing and testing Quorel needs are still missing. Run as root.
#   bash scripts/install-deps.sh [run|test]
set -euo pipefail

# python3-markdown: the README rendered as the HTML page the H key opens.
run_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-mixer-dev libcurl4-openssl-dev
  python3-markdown
)
# python3-pyftpdlib: the FTP server (and, through its python3, the HTTP
# server) that the online exchange tests start on loopback ports.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool imagemagick desktop-file-utils appstream
  python3-pyftpdlib
)

wanted=("${run_packages[@]}")
if [ "${1:-test}" = test ]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
