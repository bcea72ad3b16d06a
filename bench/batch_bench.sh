#!/usr/bin/env bash
# Many requests in one run: vx_command --batch against a shell loop of single
# vx_command runs and against a shell loop of `openssl s_client` making the
# same exchange with the same keys, all in one run against one vxm_peer on
# loopback. Prints the wall time of each, the ratios to the loops, and the
# full and resumed TLS handshakes that the peer counted for each.
#
# Targets: batch with VX_COMMAND_JOBS=1 at most 0.25 of the vx_command loop's
# time, with VX_COMMAND_JOBS=4 at most 0.15, and at most 0.2 of the
# s_client loop's time.
#
# The machine is shared: the five runs are repeated in ROUNDS rounds, the
# order turning by one from round to round, and each figure is the median
# over the rounds (ratios: the median of the rounds' ratios).
#
# Usage: bench/batch_bench.sh [REQUESTS] [BUILD_DIR] [ROUNDS]   (default 1000, build, 3)
set -euo pipefail

requests=${1:-1000}
build=${2:-build}
rounds=${3:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
[[ -x "$build/vx_command" && -x "$build/vxm_peer" ]] || {
  echo "build vx_command and vxm_peer first (cmake --build $build)" >&2
  exit 2
}

source scripts/lib/peer.sh
keys="$peer_root/keys"
record="$peer_root/record.jsonl"
# The server closes each connection once the reply is out, so that s_client
# ends as vx_command does.
cat > "$peer_root/scenario.json" <<'JSON'
{"entries": [{"match": "", "reply": "I am Velarion server: 2.7.0", "close_after_reply": true}]}
JSON
start_peer "$build" "$peer_root/scenario.json" --record "$record"
export VELARION_ROOT="$peer_root" QT_LOGGING_RULES=default.debug=false

for ((i = 0; i < requests; i++)); do echo '["GET VERSION:"]'; done > "$peer_root/requests"
printf '%s' 'GET VERSION:admin:PWD_SEPARATE:secret' > "$peer_root/request.txt"

now() { date +%s.%N; }
# handshakes: "full resumed" counted by the peer so far.
handshakes() {
  local resumed full
  resumed=$(grep -c '"resumed":true' "$record" || true)
  full=$(grep -c '"resumed":false' "$record" || true)
  echo "$full $resumed"
}

declare -A wall full resumed
# measure NAME ROUND COMMAND...: runs the command, notes its wall time and
# the handshakes it cost, and checks that every request reached the peer.
measure() {
  local name=$1 round=$2 before after start end
  shift 2
  read -r -a before <<< "$(handshakes)"
  start=$(now)
  "$@"
  end=$(now)
  read -r -a after <<< "$(handshakes)"
  wall[$name,$round]=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
  full[$name]=$((after[0] - before[0]))
  resumed[$name]=$((after[1] - before[1]))
  if (( full[$name] + resumed[$name] != requests )); then
    echo "$name: the peer saw $((full[$name] + resumed[$name])) of $requests requests" >&2
    exit 1
  fi
}

vx_loop() {
  for ((i = 0; i < requests; i++)); do
    "$build/vx_command" "$peer_host" 'GET VERSION:' admin secret > /dev/null 2>&1
  done
}
batch() {
  VX_COMMAND_JOBS=$1 "$build/vx_command" --batch "$peer_host" admin secret < "$peer_root/requests" \
    > "$peer_root/out" 2> /dev/null
  [[ $(grep -c '"result":1' "$peer_root/out") -eq $requests ]] || { echo "batch: failed requests" >&2; exit 1; }
}
s_client_loop() {
  for ((i = 0; i < requests; i++)); do
    openssl s_client -connect "$peer_host" -quiet -nocommands < "$peer_root/request.txt" \
      -cert "$keys/vxm/vxmCert.crt" -key "$keys/vxm/vxmKey.key" \
      -CAfile "$keys/rootCA/serverRootCACert.crt" -verify_return_error > /dev/null 2>&1
  done
}

# What a script writer would do to spare s_client the full handshakes: keep
# the session of each connection in a file and offer it to the next.
s_client_resuming_loop() {
  local session="$peer_root/session.pem" offer
  rm -f "$session"
  for ((i = 0; i < requests; i++)); do
    offer=()
    [[ -s "$session" ]] && offer=(-sess_in "$session")
    openssl s_client -connect "$peer_host" -quiet -nocommands < "$peer_root/request.txt" \
      -cert "$keys/vxm/vxmCert.crt" -key "$keys/vxm/vxmKey.key" \
      -CAfile "$keys/rootCA/serverRootCACert.crt" -verify_return_error \
      "${offer[@]}" -sess_out "$session" > /dev/null 2>&1
  done
}

batch 1 # warm caches
: > "$record"
names=("vx_command loop" "batch JOBS=1" "batch JOBS=4" "s_client loop" "s_client resuming")
commands=("vx_loop" "batch 1" "batch 4" "s_client_loop" "s_client_resuming_loop")
for ((round = 0; round < rounds; round++)); do
  for ((k = 0; k < ${#names[@]}; k++)); do
    j=$(( (k + round) % ${#names[@]} ))
    read -r -a command <<< "${commands[$j]}"
    measure "${names[$j]}" "$round" "${command[@]}"
  done
done

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
median_wall() {
  for ((round = 0; round < rounds; round++)); do echo "${wall[$1,$round]}"; done | median
}
# ratio A B: the median over the rounds of A's time / B's time.
ratio() {
  for ((round = 0; round < rounds; round++)); do
    awk -v a="${wall[$1,$round]}" -v b="${wall[$2,$round]}" 'BEGIN { printf "%.6f\n", a / b }'
  done | median
}

echo "$requests requests against vxm_peer on $peer_host ($(nproc) processors, $rounds rounds; handshakes of the last round)"
printf '%-18s %9s %12s %8s %8s\n' "" "wall s" "per request" "full" "resumed"
for name in "${names[@]}"; do
  w=$(median_wall "$name")
  printf '%-18s %9.3f %9.3f ms %8d %8d\n' "$name" "$w" \
    "$(awk -v w="$w" -v n="$requests" 'BEGIN { printf "%.6f", w * 1000 / n }')" \
    "${full[$name]}" "${resumed[$name]}"
done
printf 'batch JOBS=1 / vx_command loop: %.3f (target <= 0.25)\n' "$(ratio 'batch JOBS=1' 'vx_command loop')"
printf 'batch JOBS=4 / vx_command loop: %.3f (target <= 0.15)\n' "$(ratio 'batch JOBS=4' 'vx_command loop')"
printf 'batch JOBS=1 / s_client loop:   %.3f (target <= 0.2)\n' "$(ratio 'batch JOBS=1' 's_client loop')"
printf 'batch JOBS=4 / s_client loop:   %.3f\n' "$(ratio 'batch JOBS=4' 's_client loop')"
printf 'batch JOBS=1 / s_client resuming loop: %.3f\n' "$(ratio 'batch JOBS=1' 's_client resuming')"
