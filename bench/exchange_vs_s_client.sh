#!/usr/bin/env bash
# Times N requests of vx_command against the local reference peer and, in the
# same run, the same exchange made with `openssl s_client` and the same keys.
# Prints both times and their ratio (vx_command / s_client).
# Usage: bench/exchange_vs_s_client.sh [N] [build-dir]
set -euo pipefail

n=${1:-200}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
[[ -x "$build/vx_command" && -x "$build/vxm_peer" ]] || {
  echo "build vx_command and vxm_peer first (cmake --build $build)" >&2
  exit 2
}

source scripts/lib/peer.sh
cat > "$peer_root/scenario.json" <<'JSON'
{"entries": [{"match": "", "reply": "TASK WAS KILLED", "close_after_reply": true}]}
JSON
start_peer "$build" "$peer_root/scenario.json"
request='KILL TASK:17admin:PWD_SEPARATE:secret'
keys="$peer_root/keys"

now() { date +%s%N; }

run_vx_command() {
  for ((i = 0; i < n; i++)); do
    VELARION_ROOT="$peer_root" "$build/vx_command" "$peer_host" 'KILL TASK:17' admin secret \
      > /dev/null 2>&1 || { echo "vx_command failed" >&2; exit 1; }
  done
}
run_s_client() {
  for ((i = 0; i < n; i++)); do
    printf '%s' "$request" | openssl s_client -connect "$peer_host" -quiet \
      -cert "$keys/vxm/vxmCert.crt" -key "$keys/vxm/vxmKey.key" \
      -CAfile "$keys/rootCA/serverRootCACert.crt" -verify_return_error > /dev/null 2>&1 \
      || { echo "openssl s_client failed" >&2; exit 1; }
  done
}

# One warm-up run of each so that both start from a warm page cache.
n_saved=$n; n=3; run_vx_command; run_s_client; n=$n_saved

t0=$(now); run_vx_command; t1=$(now); run_s_client; t2=$(now)
vx_ms=$(( (t1 - t0) / 1000000 ))
ssl_ms=$(( (t2 - t1) / 1000000 ))
echo "requests: $n"
echo "vx_command:      ${vx_ms} ms total, $(( vx_ms * 1000 / n )) us per request"
echo "openssl s_client: ${ssl_ms} ms total, $(( ssl_ms * 1000 / n )) us per request"
awk -v a="$vx_ms" -v b="$ssl_ms" 'BEGIN { printf "ratio vx_command / s_client: %.2f\n", a / b }'
