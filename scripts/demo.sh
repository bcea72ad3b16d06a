#!/usr/bin/env bash
# Installs what is missing, builds vx_command and the reference peer, makes a
# development PKI in a temporary installation root, starts vxm_peer on
# 127.0.0.1 and runs a few requests against it, printing each command line
# and the JSON document it printed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DVX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j "${VX_JOBS:-2}" --target vx_command vxm_peer

root=$(mktemp -d)
peer_pid=""
cleanup() {
  [[ -n "$peer_pid" ]] && kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
export VELARION_ROOT="$root"
bash scripts/make_pki.sh "$root"

build/vxm_peer --scenario peer/scenarios/demo.json > "$root/port" &
peer_pid=$!
for _ in $(seq 100); do [[ -s "$root/port" ]] && break; sleep 0.05; done
host="127.0.0.1:$(head -n1 "$root/port")"
echo "vxm_peer listens on $host (installation root $root)"

run() {
  printf '\n$ vx_command'
  printf " '%s'" "$@"
  printf '\n'
  local status=0
  build/vx_command "$@" 2>/dev/null || status=$?
  echo "(exit status $status)"
}

run "$host" 'GET SERVER VERSION' admin secret
run "$host" 'KILL TASK:' admin secret 17
run "$host" 'GET TASKS PROGRESS' admin secret
run "$host" 'LOOK CATALOG:' admin secret /home
run "$host" 'GET DEVICES' admin secret
run "$host" 'DELETE POOL' admin secret 3
run "$host" 'LOGIN' admin wrong-password
run "127.0.0.1:1" 'LIST TASKS' admin secret
