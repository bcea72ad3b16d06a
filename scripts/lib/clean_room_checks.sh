#!/bin/bash
# Run by scripts/clean_room.sh inside the minimal system, as an administrator
# would; says what it checks and stops at the first thing that does not work.
#   clean_room_checks.sh tools PREFIX          the tools are installed below
#                                              PREFIX (/usr from the package)
#   clean_room_checks.sh development CONSUMER  libvelarion-dev, g++ and cmake
#                                              are installed; CONSUMER holds a
#                                              program that uses the library
#   clean_room_checks.sh completion PREFIX     bash-completion, zsh and fish
#                                              are installed too: each shell
#                                              completes vx_command
#   clean_room_checks.sh from_source SOURCE    builds and installs the tools
#                                              from the source tree SOURCE as
#                                              the installation guide says
set -euo pipefail

check() { printf 'clean room: checking %s\n' "$*"; }
fail() { printf 'clean room: %s\n' "$*" >&2; exit 1; }
# expect_in TEXT PIECE: PIECE occurs in TEXT.
expect_in() {
  [[ "$1" == *"$2"* ]] || fail "expected \"$2\" in: $1"
}

work=$(mktemp -d)
peer_pid=""
finish() {
  if [[ -n "$peer_pid" ]]; then kill "$peer_pid" 2>/dev/null || true; wait "$peer_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap finish EXIT
export VELARION_ROOT="$work/root"
mkdir -p "$VELARION_ROOT"

tools() {
  local prefix=$1
  check "vx_command --help"
  local help
  help=$(vx_command --help 2>&1) || fail "vx_command --help failed: $help"
  expect_in "$help" "Usage: vx_command <host>"

  check "vx_devices on a sysfs tree with one disk"
  local sys=$work/sys dev=$work/dev unit=devices/host/0:0:0:0
  mkdir -p "$sys/$unit/block/sda" "$sys/bus/scsi/devices" "$sys/class/scsi_device/0:0:0:0" "$dev"
  printf '0\n' > "$sys/$unit/type"
  printf 'ATA     \n' > "$sys/$unit/vendor"
  printf 'DK1000-AB12\n' > "$sys/$unit/model"
  printf 'CC43\n' > "$sys/$unit/rev"
  printf '8:0\n' > "$sys/$unit/block/sda/dev"
  ln -s "../../../$unit" "$sys/bus/scsi/devices/0:0:0:0"
  ln -s "../../../$unit" "$sys/class/scsi_device/0:0:0:0/device"
  mknod "$dev/sda" b 8 0
  local devices
  devices=$(vx_devices --sysfs "$sys" --dev "$dev" 2> "$work/devices.err") ||
    fail "vx_devices failed: $devices $(cat "$work/devices.err")"
  # The root exists and has no log/: an installation whose log is lost.
  expect_in "$(cat "$work/devices.err")" "Warning: cannot open the log file $VELARION_ROOT/log/Velarion.log"
  check "vx_devices says nothing of a log on a host without an installation root"
  [[ ! -e /opt/velarion ]] || fail "/opt/velarion exists in the clean room"
  local quiet
  quiet=$(env -u VELARION_ROOT vx_devices --sysfs "$sys" --dev "$dev" 2>&1 > /dev/null) || fail "vx_devices failed: $quiet"
  [[ -z "$quiet" ]] || fail "vx_devices without an installation root said: $quiet"
  # Compared without blanks and JSON's escaped slashes, in any layout.
  devices=$(tr -d ' \n\\' <<< "$devices")
  expect_in "$devices" '"scsi_path":"[0:0:0:0]"'
  expect_in "$devices" '"model":"DK1000-AB12"'
  expect_in "$devices" "\"device_path\":\"$dev/sda\""

  check "vx_dev_pki, vxm_peer with the demo scenario and a first request"
  local scenario=$prefix/share/doc/velarion-tools/examples/demo.json
  [[ -f "$scenario" ]] || fail "$scenario is not installed"
  check "vx_dev_pki --version, and what it made where"
  expect_in "$(vx_dev_pki --version)" "vx_dev_pki 2.7.0"
  local made
  made=$(vx_dev_pki) || fail "vx_dev_pki failed: $made"
  expect_in "$made" "made unencrypted development keys below $VELARION_ROOT/keys:"
  expect_in "$made" "vx_command's certificate and key"
  check "a missing key file without VELARION_ROOT names the variable and vx_dev_pki"
  local missing
  missing=$(env -u VELARION_ROOT vx_command 127.0.0.1:1 M u p 2>/dev/null) && fail "vx_command without keys succeeded"
  expect_in "$missing" "No such file or directory (VELARION_ROOT is not set"
  expect_in "$missing" "vx_dev_pki"
  vxm_peer --scenario "$scenario" > "$work/port" 2> "$work/peer.err" &
  peer_pid=$!
  local tries
  for ((tries = 0; tries < 200; ++tries)); do
    [[ -s "$work/port" ]] && break
    kill -0 "$peer_pid" 2>/dev/null || fail "vxm_peer stopped: $(cat "$work/peer.err")"
    sleep 0.05
  done
  [[ -s "$work/port" ]] || fail "vxm_peer did not listen within 10 s"
  local reply
  reply=$(timeout 30 vx_command "127.0.0.1:$(head -n 1 "$work/port")" 'GET SERVER VERSION' admin secret 2>&1) ||
    fail "the request failed: $reply"
  expect_in "$reply" '{"result":1,"resultBody":"I am Velarion server: 2.7.0"}'
}

# consumer_works PROGRAM: runs a program built from the consumer's sources.
consumer_works() {
  local out
  out=$("$1") || fail "$1 failed: $out"
  expect_in "$out" "consumer runs"
  expect_in "$out" "sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
  expect_in "$out" "devices 1"
}

development() {
  local consumer=$1 out
  check "find_package(Velarion) in a CMake project"
  out=$(cmake -S "$consumer" -B "$work/cmake" 2>&1) || fail "cmake could not configure: $out"
  out=$(cmake --build "$work/cmake" 2>&1) || fail "the CMake build failed: $out"
  consumer_works "$work/cmake/consumer"

  check "pkg-config --cflags --libs velarion"
  local flags
  flags=$(pkg-config --cflags --libs velarion 2>&1) || fail "pkg-config: $flags"
  # shellcheck disable=SC2086 # the flags are words
  out=$(g++ -std=c++17 "$consumer/main.cpp" -o "$work/consumer-pc" $flags 2>&1) || fail "g++ failed: $out"
  consumer_works "$work/consumer-pc"
}

# completion PREFIX: each shell completes a message of vx_command from the
# files installed below PREFIX, as a user's shell finds them.
completion() {
  local prefix=$1 offered
  check "bash completes vx_command through bash-completion"
  offered=$(bash -c 'source /usr/share/bash-completion/bash_completion
    COMP_LINE="vx_command host GET\ F"; COMP_POINT=${#COMP_LINE}; COMP_WORDS=(vx_command host "GET\ F"); COMP_CWORD=2
    _completion_loader vx_command; _vx_command vx_command "GET\ F" host; printf "%s\n" "${COMPREPLY[@]}"' 2>&1) ||
    fail "bash: $offered"
  expect_in "$offered" "GET FILE LIST RECORD ID:"
  check "zsh finds _vx_command"
  offered=$(zsh -fc 'autoload -Uz compinit; compinit -u; print -r -- ${_comps[vx_command]}' 2>&1) || fail "zsh: $offered"
  [[ "$offered" == _vx_command ]] || fail "zsh does not complete vx_command: $offered"
  check "fish completes vx_command"
  # fish looks below /usr/local/share only when XDG_DATA_DIRS names it.
  offered=$(XDG_DATA_DIRS="$prefix/share:/usr/share" fish -c 'complete -C "vx_command host GET\ F"' 2>&1) ||
    fail "fish: $offered"
  expect_in "$offered" "GET FILE LIST RECORD ID:"
}

from_source() {
  cd "$1"
  check "scripts/setup.sh --tools installs no test packages"
  bash scripts/setup.sh --tools > "$work/setup.log" 2>&1 || fail "setup.sh --tools: $(tail -n 20 "$work/setup.log")"
  local package
  for package in googletest libgtest-dev libgmock-dev libbenchmark-dev qtbase5-dev; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      fail "setup.sh --tools installed $package"
    fi
  done
  check "configure with -DVX_BUILD_TESTS=OFF, build and install"
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_BUILD_TESTS=OFF > "$work/build.log" 2>&1 &&
    cmake --build build -j "$(nproc)" >> "$work/build.log" 2>&1 &&
    cmake --install build >> "$work/build.log" 2>&1 || fail "the build: $(tail -n 30 "$work/build.log")"
  tools /usr/local
}

case ${1:-} in
  tools) tools "$2" ;;
  development) development "$2" ;;
  completion) completion "$2" ;;
  from_source) from_source "$2" ;;
  *) fail "usage: $0 tools PREFIX | development CONSUMER_DIR | completion PREFIX | from_source SOURCE_DIR" ;;
esac
