#!/usr/bin/env bash
# The clean-room check: makes a minimal Debian system (debootstrap, variant
# minbase) from the package mirror that this machine's apt uses, and runs
# inside it what an administrator does first (scripts/lib/clean_room_checks.sh).
#
#   scripts/clean_room.sh [BUILD_DIR]
#       installs the Debian packages of BUILD_DIR (default: build, already
#       built) with apt-get; runs the tools alone, has bash, zsh and fish
#       complete vx_command, then builds a program against the development
#       package through CMake and through pkg-config.
#   scripts/clean_room.sh --from-source
#       builds and installs the tools from this source tree as its
#       installation guide says (scripts/setup.sh --tools, tests off) and
#       runs them and their completion; slow (a whole build), so not part of
#       scripts/test.sh.
#
# Needs root (it asks sudo otherwise) and debootstrap (scripts/setup.sh).
# When the mirror cannot be reached at all, it says so and exits 0: the
# check is skipped, not passed. Any other failure exits non-zero.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
if [[ "${1:-}" == --from-source ]]; then
  arguments=(--from-source)
else
  build_dir=$(cd "${1:-build}" && pwd)
  arguments=("$build_dir")
fi

if [[ $(id -u) -ne 0 ]]; then
  exec sudo bash "$0" "${arguments[@]}"
fi
# Everything this script mounts lives in a mount namespace of its own, so no
# mount outlives it, however it ends.
if [[ "${VX_CLEAN_ROOM_NAMESPACE:-}" != "$$" ]]; then
  VX_CLEAN_ROOM_NAMESPACE=$$ exec unshare --mount --propagation private -- bash "$0" "${arguments[@]}"
fi

say() { printf 'clean room: %s\n' "$*"; }
fail() { printf 'clean room: FAILED: %s\n' "$*" >&2; exit 1; }
started=$SECONDS
phase_started=$SECONDS
phase() {
  say "$1 ($((SECONDS - phase_started)) s)"
  phase_started=$SECONDS
}

command -v debootstrap > /dev/null || fail "debootstrap is missing (bash scripts/setup.sh installs it)"
if [[ -n "${build_dir:-}" && ! -f "$build_dir/CPackConfig.cmake" ]]; then
  fail "$build_dir is no configured build directory"
fi

# --- the mirror: where this machine's apt takes its Debian packages from ---
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n "$codename" ]] || fail "no VERSION_CODENAME in /etc/os-release"
mirror=""
sources=()
while read -r uri release component; do
  # The release itself and its companions (-updates, -security).
  [[ "$release" == "$codename" || "$release" == "$codename"-* ]] || continue
  if [[ "$release" == "$codename" && -z "$mirror" ]]; then mirror=$uri; fi
  sources+=("deb $uri $release $component")
done < <(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' | sort -u)
[[ -n "$mirror" ]] || fail "apt's sources name no mirror for $codename"

# Skipped only when the mirror cannot be reached at all (wget's status 4:
# no network, no name resolution); an answer that is an error fails.
reach=0
wget -q --spider --timeout=20 --tries=2 "${mirror}dists/$codename/Release" || reach=$?
if ((reach == 4)); then
  printf '\n%s\n%s\n%s\n\n' "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!" \
    "!! CLEAN-ROOM CHECK SKIPPED: the package mirror $mirror cannot be reached" \
    "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
  exit 0
elif ((reach != 0)); then
  fail "the package mirror $mirror answered ${mirror}dists/$codename/Release with an error (wget status $reach)"
fi

work=$(mktemp -d -t vx_clean_room.XXXXXX)
root=$work/root
# Unmounts the new system and what is mounted in it, deepest first, and
# removes the rest; a mount that stays keeps the tree (removing it would
# reach through).
below_root() { awk -v root="$root" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts; }
clean_up() {
  local status=$? mounts
  mapfile -t mounts < <(below_root | sort -r)
  for mount in "${mounts[@]}"; do umount -l "$mount" || true; done
  if [[ -n "$(below_root)" ]]; then
    say "left $work in place: something is still mounted below it" >&2
  else
    rm -rf "$work"
  fi
  exit "$status"
}
trap clean_up EXIT
trap 'exit 130' INT TERM
# The system lives in memory: unpacking needs no disk, and removing it is
# one unmount.
mkdir "$root"
mount -t tmpfs -o size=4g,mode=755 vx-clean-room "$root"

# --- the packages of the build ---
if [[ -n "${build_dir:-}" ]]; then
  cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/packages" > "$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
  tools_deb=$(find "$work/packages" -maxdepth 1 -name 'velarion-tools_*.deb' -print -quit)
  development_deb=$(find "$work/packages" -maxdepth 1 -name 'libvelarion-dev_*.deb' -print -quit)
  [[ -n "$tools_deb" && -n "$development_deb" ]] || fail "cpack made no velarion-tools and libvelarion-dev packages"
  phase "packages made from $build_dir"
fi

# --- the minimal system ---
say "debootstrap --variant=minbase $codename from $mirror"
debootstrap --variant=minbase --components=main "$codename" "$root" "$mirror" > "$work/debootstrap.log" 2>&1 ||
  { tail -n 40 "$work/debootstrap.log" >&2; fail "debootstrap"; }
printf '%s\n' "${sources[@]}" > "$root/etc/apt/sources.list"
# A system that lives for minutes: dpkg need not wait for the disk, apt
# fetches no translations and no recommended packages, no service starts.
echo force-unsafe-io > "$root/etc/dpkg/dpkg.cfg.d/vx-clean-room"
printf '%s\n' 'Acquire::Languages "none";' 'APT::Install-Recommends "false";' 'Acquire::Retries "3";' \
  > "$root/etc/apt/apt.conf.d/90vx-clean-room"
printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
phase "minimal system made"

in_root() {
  chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
apt_install() {
  in_root apt-get install -y -q "$@" > "$work/apt.log" 2>&1 || { tail -n 40 "$work/apt.log" >&2; fail "apt-get install $*"; }
}

install -d -m 755 "$root/tmp/vx"
install -m 755 "$source_dir/scripts/lib/clean_room_checks.sh" "$root/tmp/vx/checks.sh"
in_root apt-get update -q > "$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get update"; }

if [[ -z "${build_dir:-}" ]]; then
  # --- the tools from source, as the installation guide says ---
  mkdir "$root/tmp/vx/source"
  tar -C "$source_dir" --exclude='./build*' --exclude=./.git --exclude=./.cache -cf - . | tar -C "$root/tmp/vx/source" -xf -
  in_root bash /tmp/vx/checks.sh from_source /tmp/vx/source || fail "the tools from source"
  phase "the tools build from source and work"
  apt_install bash-completion zsh fish
  in_root bash /tmp/vx/checks.sh completion /usr/local || fail "the completion"
  phase "bash, zsh and fish complete vx_command"
  say "passed in $((SECONDS - started)) s"
  exit 0
fi

install -m 644 "$tools_deb" "$development_deb" "$root/tmp/vx/"
cp -r "$source_dir/tests/packaging/consumer" "$root/tmp/vx/consumer"

# --- the tools alone, with only their own dependencies ---
apt_install "/tmp/vx/$(basename "$tools_deb")"
phase "velarion-tools installed"
in_root bash /tmp/vx/checks.sh tools /usr || fail "the tools"
phase "the tools work"
# The shells come after the tools' own check, which sees only the tools'
# dependencies.
apt_install bash-completion zsh fish
in_root bash /tmp/vx/checks.sh completion /usr || fail "the completion"
phase "bash, zsh and fish complete vx_command"

# --- the development package, and a compiler to use it ---
apt_install "/tmp/vx/$(basename "$development_deb")" g++ cmake make
phase "libvelarion-dev, g++, cmake and make installed"
in_root bash /tmp/vx/checks.sh development /tmp/vx/consumer || fail "building against libvelarion-dev"
phase "a program builds against libvelarion-dev"

say "passed in $((SECONDS - started)) s"
