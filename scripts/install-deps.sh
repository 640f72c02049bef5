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
# vsftpd, lighttpd: the servers a club runs (docs/score-server.md), which
# the exchange tests start too, as ordinary processes on loopback ports.
test_packages=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth xdotool imagemagick desktop-file-utils appstream
  python3-pyftpdlib
  vsftpd lighttpd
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
