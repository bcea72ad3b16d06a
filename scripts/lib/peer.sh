# Sourced by the demo and the benchmarks: a fresh installation root with a
# development PKI and the reference peer running in it.
#
#   start_peer BUILD_DIR SCENARIO_FILE [PEER_OPTION...]
# creates $peer_root (keys made by make_pki.sh), starts BUILD_DIR/vxm_peer on
# an ephemeral port of 127.0.0.1 and sets $peer_host to "127.0.0.1:PORT". The
# peer is stopped and the root removed when the shell exits.

peer_root=$(mktemp -d)
peer_pid=""
peer_host=""

stop_peer() {
  if [[ -n "$peer_pid" ]]; then
    kill "$peer_pid" 2>/dev/null && wait "$peer_pid" 2>/dev/null
    peer_pid=""
  fi
  rm -rf "$peer_root"
}
trap stop_peer EXIT

bash "$(dirname "${BASH_SOURCE[0]}")/../make_pki.sh" "$peer_root"

start_peer() {
  local build=$1 scenario=$2
  shift 2
  VELARION_ROOT="$peer_root" "$build/vxm_peer" --scenario "$scenario" "$@" > "$peer_root/port" &
  peer_pid=$!
  for _ in $(seq 600); do
    [[ -s "$peer_root/port" ]] && break
    kill -0 "$peer_pid" 2>/dev/null || { echo "vxm_peer did not start" >&2; return 1; }
    sleep 0.05
  done
  peer_host="127.0.0.1:$(head -n1 "$peer_root/port")"
}
