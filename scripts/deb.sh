#!/usr/bin/env bash
# The Debian package, built from this tree's tracked files (as they are now,
# untracked ones left out) into build-deb/.
#   bash scripts/deb.sh        # installs what is missing and builds
#                              # build-deb/quorel_VERSION_ARCH.deb, running the
#                              # suite unless DEB_BUILD_OPTIONS holds nocheck
#   bash scripts/deb.sh test   # builds it without the suite, checks it with
#                              # lintian, installs it with apt, checks the
#                              # installed game, runs its autopkgtest, and
#                              # purges it again
# Run as root on Debian 12 from the repository's top folder.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-build}
case "$mode" in build | test) ;; *) echo "usage: $0 [test]" >&2; exit 2 ;; esac
bash scripts/install-deps.sh "$([ "$mode" = test ] && echo test || echo deb)"

export DEBIAN_FRONTEND=noninteractive
apt_get() { apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@"; }
fail() {
  echo "deb: $*" >&2
  exit 1
}

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
source_tree="build-deb/quorel-$version"
package="build-deb/quorel_${version}_$arch.deb"
changes="build-deb/quorel_${version}_$arch.changes"

# The source package holds what the repository holds, never a build folder
# or a cache that happens to lie in the checkout.
copy_tracked_files() {
  rm -rf build-deb
  mkdir -p "$source_tree"
  local snapshot
  if snapshot=$(git stash create 2>/dev/null); then
    git archive "${snapshot:-HEAD}" | tar -x -C "$source_tree"
  else
    echo "(not a git checkout: copying the tree without its build folders)"
    tar -c --exclude-vcs --exclude='./build*' --exclude=./.cache --exclude=./out --exclude=node_modules . |
      tar -x -C "$source_tree"
  fi
  [ -f "$source_tree/debian/control" ] || fail "the copy has no debian/control (is debian/ tracked by git?)"
}

# The test command runs the suite of this very tree in its normal build
# (with -Werror) and under the sanitizers, and the package's own test is its
# autopkgtest after the install; so the stage builds the way Debian builds
# without tests: DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES hold nocheck,
# which leaves the suite unbuilt and its Build-Depends uninstalled.
build_package() {
  if [ "$mode" = test ]; then
    export DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" DEB_BUILD_PROFILES="nocheck ${DEB_BUILD_PROFILES:-}"
  fi
  [[ "${DEB_BUILD_OPTIONS:-}" == *parallel=* ]] || DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)"
  export DEB_BUILD_OPTIONS
  echo "== the Debian package quorel $version (DEB_BUILD_OPTIONS=$DEB_BUILD_OPTIONS)"
  copy_tracked_files
  (cd "$source_tree" && dpkg-checkbuilddeps 2>/dev/null) || apt_get build-dep "./$source_tree"
  (cd "$source_tree" && dpkg-buildpackage -us -uc)
}

# No error and no warning; each informational tag left has its reason in
# the README's "Debian package" section.
run_lintian() {
  echo "== lintian"
  local report tag
  report=$(lintian --fail-on error,warning --display-info "$changes") || fail "lintian: $report"
  [ -z "$report" ] || echo "$report"
  for tag in $(echo "$report" | sed -n 's/^I: [^:]*: \([^ ]*\).*/\1/p' | sort -u); do
    grep -q "\`$tag\`" README.md || fail "lintian's $tag is not explained in the README"
  done
}

# What dpkg knows of the package: empty, or "… not-installed", once purged.
package_status() { dpkg-query -W -f='${Status}' quorel 2>/dev/null || true; }

purge_package() {
  local status
  status=$(package_status)
  [[ -z "$status" || "$status" == *not-installed ]] || apt_get purge quorel >/dev/null
}

# Installed as a player would, and checked as the autopkgtest checks it,
# with the data folder kept for the purge to leave alone.
install_package() {
  echo "== the package installed with apt"
  purge_package
  apt_get install "./$package" >/dev/null
  dpkg-query -L quorel >"$work/files"
  bash debian/tests/installed-game "$work/data"
  [ -z "$(dpkg --verify quorel)" ] || fail "the game changed files of its package: $(dpkg --verify quorel)"
  sha256sum "$work/data/quorel/Quorel.ini" >"$work/scores.sha256"
}

run_autopkgtest() {
  echo "== autopkgtest, on this machine (null runner)"
  autopkgtest "$changes" -- null || fail "the autopkgtest failed"
}

# The paths of the package's file list that are still there: files, and
# folders that no other package claims (/usr/games stays, base-files has it).
leftovers() {
  local path files=() folders=()
  while IFS= read -r path; do
    # dpkg lists the root as "/.", which no package claims.
    if [ "$path" = /. ]; then
      continue
    elif [ -d "$path" ] && ! [ -L "$path" ]; then
      folders+=("$path")
    elif [ -e "$path" ] || [ -L "$path" ]; then
      files+=("$path")
    fi
  done <"$work/files"
  [ ${#files[@]} -eq 0 ] || printf '%s\n' "${files[@]}"
  [ ${#folders[@]} -eq 0 ] || { dpkg-query -S "${folders[@]}" 2>&1 >/dev/null || true; } |
    sed -n 's/^dpkg-query: no path found matching pattern //p'
}

# Nothing of the package may stay behind, and the player's scores must.
purge_and_check() {
  echo "== apt purge"
  apt_get purge quorel >/dev/null
  local status left
  status=$(package_status)
  [[ -z "$status" || "$status" == *not-installed ]] || fail "after apt purge quorel is '$status'"
  left=$(leftovers)
  [ -z "$left" ] || fail "apt purge left:"$'\n'"$left"
  sha256sum --quiet -c "$work/scores.sha256" || fail "the player's scores did not survive the purge"
  echo "the package installs, runs and purges cleanly; the scores stay"
}

build_package
if [ "$mode" = test ]; then
  run_lintian
  work=$(mktemp -d)
  # However the checks end, the machine is left without the package.
  trap 'purge_package; rm -rf "$work"' EXIT
  install_package
  run_autopkgtest
  purge_and_check
fi
