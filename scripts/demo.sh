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

source scripts/lib/peer.sh
start_peer build peer/scenarios/demo.json
host=$peer_host
export VELARION_ROOT="$peer_root"
echo "vxm_peer listens on $host (installation root $peer_root)"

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

# Many requests in one run: one per line of standard input, one document per
# line in the same order.
printf '\n$ printf ... | vx_command --batch %s admin secret\n' "$host"
status=0
printf '%s\n' '["KILL TASK:", "17"]' '["LOOK CATALOG:", "/home"]' '["DELETE POOL", "3"]' |
  build/vx_command --batch "$host" admin secret 2>/dev/null || status=$?
echo "(exit status $status)"
