#!/usr/bin/env bash
# Where the time of one request goes, for vx_command and for openssl s_client
# against the same server (vxm_peer answering the identity reply and
# closing): system calls are timed with strace (only execve, connect, the
# socket reads and exit_group stop the process), and each run is cut into
#   start-up:  from exec to the TCP connect (loading, initialisation, the TLS
#              context with the key files),
#   exchange:  from the connect to the last byte received (TLS handshake,
#              request, reply),
#   the rest:  from there to the exit (interpretation, output, clean-up).
# Prints the median of each phase over N runs per client, in milliseconds.
# strace adds a little to every stopped call, about equally for both.
#
# Usage: bench/exchange_phases.sh [N] [BUILD_DIR]   (default 20, build)
set -euo pipefail

runs=${1:-20}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
command -v strace > /dev/null || { echo "strace is missing: bash scripts/setup.sh" >&2; exit 2; }

source scripts/lib/peer.sh
keys="$peer_root/keys"
cat > "$peer_root/scenario.json" <<'JSON'
{"entries": [{"match": "", "reply": "I am Velarion server: 2.7.0", "close_after_reply": true}]}
JSON
start_peer "$build" "$peer_root/scenario.json"
printf '%s' 'GET VERSION:admin:PWD_SEPARATE:secret' > "$peer_root/request.txt"

vx_run() {
  VELARION_ROOT="$peer_root" strace -f --seccomp-bpf -ttt -e trace=execve,connect,read,recvfrom,exit_group \
    -o "$1" "$build/vx_command" "$peer_host" 'GET VERSION:' admin secret > /dev/null 2>&1
}
s_client_run() {
  strace -f --seccomp-bpf -ttt -e trace=execve,connect,read,recvfrom,exit_group -o "$1" \
    openssl s_client -connect "$peer_host" -quiet -cert "$keys/vxm/vxmCert.crt" -key "$keys/vxm/vxmKey.key" \
    -CAfile "$keys/rootCA/serverRootCACert.crt" < "$peer_root/request.txt" > /dev/null 2>&1
}

# phases TRACE: "start-up exchange rest" in milliseconds. The socket is the
# descriptor of the connect to the peer's port; its last read with data ends
# the exchange.
phases() {
  awk -v port="${peer_host##*:}" '
    NR == 1 { start = $2 }
    /connect\(/ && index($0, "htons(" port ")") && !connect {
      connect = $2; fd = $3; sub(/^connect\(/, "", fd); sub(/,.*/, "", fd)
    }
    connect && (/read\(/ || /recvfrom\(/) {
      call = $3; sub(/^[a-z]+\(/, "", call); sub(/,.*/, "", call)
      if (call == fd && $NF + 0 > 0) last = $2
    }
    /exit_group/ { finish = $2 }
    END { printf "%.3f %.3f %.3f\n", (connect - start) * 1000, (last - connect) * 1000, (finish - last) * 1000 }
  ' "$1"
}

median_column() { sort -n -k"$1" | awk -v c="$1" '{ v[NR] = $c } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for _ in 1 2 3; do vx_run "$peer_root/trace"; s_client_run "$peer_root/trace"; done  # warm caches
vx="" ssl=""
for ((i = 0; i < runs; i++)); do
  vx_run "$peer_root/trace"; vx+="$(phases "$peer_root/trace")"$'\n'
  s_client_run "$peer_root/trace"; ssl+="$(phases "$peer_root/trace")"$'\n'
done

echo "runs: $runs per client (medians, milliseconds, under strace)"
printf '%-18s %10s %10s %10s\n' "client" "start-up" "exchange" "the rest"
for name in vx_command s_client; do
  data=$vx; [[ $name == s_client ]] && data=$ssl
  printf '%-18s %10.2f %10.2f %10.2f\n' "$name" \
    "$(printf '%s' "$data" | median_column 1)" "$(printf '%s' "$data" | median_column 2)" \
    "$(printf '%s' "$data" | median_column 3)"
done
