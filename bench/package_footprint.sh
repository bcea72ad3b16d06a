#!/usr/bin/env bash
# What a package of this project costs a clean Debian 12 system: builds the
# Debian packages of BUILD_DIR with CPack, prints PACKAGE's Installed-Size and
# Depends, and asks apt, offline from this machine's package lists, what
# installing it would pull into a minimal system (the packages Debian marks
# required, with their dependencies: what debootstrap's minbase holds). Only
# apt's simulation runs; nothing is downloaded or installed.
# Usage: bench/package_footprint.sh [BUILD_DIR [PACKAGE]]
#   (default: build, velarion-tools; or libvelarion-dev)
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
package=${2:-velarion-tools}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/packages" > /dev/null)
deb=$(ls "$work"/packages/"$package"_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Installed-Size Depends

# simulate STATUS_FILE [APT OPTIONS] PACKAGES...: "name version" of every
# package apt would install on a system whose dpkg status is STATUS_FILE.
simulate() {
  local status=$1
  shift
  apt-get install --simulate -o Dir::State::status="$status" -o Debug::NoLocking=1 "$@" 2> /dev/null |
    awk '/^Inst / { gsub(/[()]/, "", $3); print $2, $3 }'
}

# The minimal system: Priority required and what it depends on.
: > "$work/empty"
mapfile -t required < <(apt-cache dumpavail | awk 'BEGIN { RS = "" } /\nPriority: required/ {
  match($0, /Package: [^\n]*/); print substr($0, RSTART + 9, RLENGTH - 9) }' | sort -u)
simulate "$work/empty" --no-install-recommends "${required[@]}" > "$work/base"
while read -r name version; do
  apt-cache show "$name=$version" | awk 'BEGIN { RS = "" } NR == 1 { print $0 "\nStatus: install ok installed\n" }'
done < "$work/base" > "$work/status"

echo "minimal system: $(wc -l < "$work/base") packages"
# pulled LABEL [APT OPTIONS]: what installing the package brings besides itself.
pulled() {
  local label=$1 kib=0 size
  shift
  simulate "$work/status" "$@" "$deb" | grep -v "^$package " > "$work/pulled" || true
  while read -r name version; do
    # awk reads to the end: leaving early would fail apt-cache with SIGPIPE,
    # which pipefail makes the script's end.
    size=$(apt-cache show "$name=$version" | awk '/^Installed-Size:/ && !found { print $2; found = 1 }')
    kib=$((kib + size))
  done < "$work/pulled"
  echo "pulled in $label: $(wc -l < "$work/pulled") packages, $((kib / 1024)) MiB installed:" \
    "$(awk '{ printf "%s ", $1 }' "$work/pulled")"
}
pulled "by apt-get install (with Recommends)"
pulled "with --no-install-recommends" --no-install-recommends
