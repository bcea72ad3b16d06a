#!/usr/bin/env bash
# Installs the Debian 12 packages that building needs.
#   scripts/setup.sh          everything: the tools, the tests, sanitizers,
#                             fuzzers, benchmarks, packages and their checks
#   scripts/setup.sh --tools  only what building and installing the tools
#                             and the library needs (cmake -DVX_BUILD_TESTS=OFF)
# Idempotent: asks dpkg first and calls apt-get only for what is missing.
set -euo pipefail

tools_packages=(
  build-essential cmake ninja-build pkg-config
  libboost1.81-dev libboost-system1.81-dev libboost-serialization1.81-dev
  libboost-filesystem1.81-dev libboost-regex1.81-dev libboost-json1.81-dev
  libssl-dev openssl
  libspdlog-dev libfmt-dev
  libbotan-2-dev
)
test_packages=(
  git
  qtbase5-dev
  libboost1.81-all-dev
  libengine-gost-openssl
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  time procps
  tar e2fsprogs genisoimage socat jq man-db groff-base strace
  dpkg-dev file lintian debootstrap wget
  zsh fish tmux
)

case ${1:-} in
  "") packages=("${tools_packages[@]}" "${test_packages[@]}") ;;
  --tools) packages=("${tools_packages[@]}") ;;
  *)
    echo "usage: $0 [--tools]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
