#!/usr/bin/env bash
# One management request made by vx_command against the same exchange made
# by `openssl s_client` (same keys, same request, same reply), in paired runs
# against two servers:
#   - a neutral TLS server: socat's OpenSSL listener (TCP_NODELAY, client
#     certificate required and verified), answering the identity reply;
#   - vxm_peer, this project's reference peer, with the same reply.
# Each pair runs both clients back to back (the order alternates from pair to
# pair); the figure is the median over the pairs of (vx_command / s_client),
# with the median time of each client beside it. Both clients are timed as
# whole processes, from fork to exit, by the same shell, which also adds up
# the processor time (user and system) its children took: the cpu columns
# are each client's mean over the pairs and their ratio.
#
# It also prints where vx_command's time goes: start-up alone (vx_command -h,
# and --version where the build has it, which load and initialise everything
# and exit), and the request.
#
# With BASELINE_DIR (another build, for example of an earlier commit) every
# comparison runs for that build's vx_command as well, in the same run, and
# the two builds are paired against each other directly.
#
# Usage: bench/exchange_vs_s_client.sh [PAIRS] [BUILD_DIR] [BASELINE_DIR]
#        (default 30, build, none)
set -euo pipefail

pairs=${1:-30}
build=${2:-build}
baseline=${3:-}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
[[ -x "$build/vx_command" && -x "$build/vxm_peer" ]] || {
  echo "build vx_command and vxm_peer first (cmake --build $build)" >&2
  exit 2
}
[[ -z "$baseline" || -x "$baseline/vx_command" ]] || { echo "no vx_command in $baseline" >&2; exit 2; }
command -v socat > /dev/null || { echo "socat is missing: bash scripts/setup.sh" >&2; exit 2; }

source scripts/lib/peer.sh
keys="$peer_root/keys"
reply='I am Velarion server: 2.7.0'
request='GET VERSION:admin:PWD_SEPARATE:secret'

cat > "$peer_root/scenario.json" <<JSON
{"entries": [{"match": "", "reply": "$reply", "close_after_reply": true}]}
JSON
start_peer "$build" "$peer_root/scenario.json"
vxm_host=$peer_host

# The neutral server: one process per connection, which writes the reply and
# closes (TLS close notification, then TCP close).
socat_port=$(( 20000 + RANDOM % 20000 ))
printf '%s' "$reply" > "$peer_root/reply.txt"
socat -T 10 \
  "OPENSSL-LISTEN:$socat_port,bind=127.0.0.1,reuseaddr,fork,nodelay,cert=$keys/peer/peerCert.crt,key=$keys/peer/peerKey.key,cafile=$keys/rootCA/serverRootCACert.crt,verify=1" \
  "SYSTEM:cat $peer_root/reply.txt" 2> "$peer_root/socat.log" &
socat_pid=$!
trap 'kill $socat_pid 2>/dev/null; stop_peer' EXIT
for _ in $(seq 100); do
  (exec 3<> "/dev/tcp/127.0.0.1/$socat_port") 2> /dev/null && break
  sleep 0.05
done
socat_host="127.0.0.1:$socat_port"


# The clients write their output to $peer_root/out; the output is checked
# after the timed call, so the check costs neither side anything.
vx_once() {
  VELARION_ROOT="$peer_root" "$build/vx_command" "$1" 'GET VERSION:' admin secret > "$peer_root/out" 2> /dev/null
}
vx_check() { grep -q '"result":1' "$peer_root/out"; }
baseline_once() {
  VELARION_ROOT="$peer_root" "$baseline/vx_command" "$1" 'GET VERSION:' admin secret > "$peer_root/out" 2> /dev/null
}
baseline_check() { vx_check; }
printf '%s' "$request" > "$peer_root/request.txt"
s_client_once() {
  openssl s_client -connect "$1" -quiet < "$peer_root/request.txt" \
    -cert "$keys/vxm/vxmCert.crt" -key "$keys/vxm/vxmKey.key" \
    -CAfile "$keys/rootCA/serverRootCACert.crt" -verify_return_error > "$peer_root/out" 2> /dev/null
}
s_client_check() { grep -q "$reply" "$peer_root/out"; }
startup_once() { "$build/vx_command" -h > "$peer_root/out" 2>&1 || true; }
startup_check() { grep -q Usage "$peer_root/out"; }
baseline_startup_once() { "$baseline/vx_command" -h > "$peer_root/out" 2>&1 || true; }
baseline_startup_check() { startup_check; }
version_once() { "$build/vx_command" --version > "$peer_root/out" 2>&1 || true; }
version_check() { grep -q '^vx_command ' "$peer_root/out"; }
openssl_version_once() { openssl version > "$peer_root/out"; }
openssl_version_check() { grep -q OpenSSL "$peer_root/out"; }

# children_cpu: sets $children_us to the processor time (user + system,
# microseconds) that this shell's finished children have taken so far, from
# the shell's own accounting. Builtins only: a process started here would
# count itself.
children_cpu() {
  local user system field minutes seconds total=0
  times > "$peer_root/times"
  { read -r _ _; read -r user system; } < "$peer_root/times"
  for field in "$user" "$system"; do
    minutes=${field%%m*}; seconds=${field#*m}; seconds=${seconds%s}
    total=$(( total + (minutes * 60 + ${seconds%.*}) * 1000000 + 10#${seconds#*.} * 1000 ))
  done
  children_us=$total
}

# timed FUNCTION ARG: runs FUNCTION ARG, checks its output with FUNCTION's
# check (named after it), and sets $elapsed and $cpu (microseconds).
timed() {
  local t0 t1 c0
  children_cpu; c0=$children_us
  # Bash's own clock in microseconds: reading it starts no process.
  t0=${EPOCHREALTIME/./}; "$1" "$2"; t1=${EPOCHREALTIME/./}
  children_cpu
  cpu=$(( children_us - c0 ))
  "${1%_once}_check" || { echo "$1 failed against ${2:-nothing}" >&2; exit 1; }
  elapsed=$(( t1 - t0 ))
}

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair_series A_FUNCTION B_FUNCTION ARG: prints "median_a median_b
# median_ratio mean_cpu_a mean_cpu_b".
pair_series() {
  local a=$1 b=$2 arg=$3 ta tb ca cb elapsed cpu
  local as="" bs="" ratios="" cpu_a=0 cpu_b=0
  for _ in 1 2 3; do timed "$a" "$arg"; timed "$b" "$arg"; done  # warm caches
  for ((i = 0; i < pairs; i++)); do
    if (( i % 2 == 0 )); then timed "$a" "$arg"; ta=$elapsed; ca=$cpu; timed "$b" "$arg"; tb=$elapsed; cb=$cpu
    else timed "$b" "$arg"; tb=$elapsed; cb=$cpu; timed "$a" "$arg"; ta=$elapsed; ca=$cpu; fi
    as+="$ta"$'\n'; bs+="$tb"$'\n'
    ratios+=$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", x / y }')$'\n'
    cpu_a=$(( cpu_a + ca )); cpu_b=$(( cpu_b + cb ))
  done
  printf '%s %s %s %s %s\n' "$(printf '%s' "$as" | median)" "$(printf '%s' "$bs" | median)" \
    "$(printf '%s' "$ratios" | median)" $(( cpu_a / pairs )) $(( cpu_b / pairs ))
}

echo "pairs: $pairs (wall: medians over the pairs; cpu: means over the pairs; milliseconds)"
printf '%-44s %10s %10s %7s %10s %10s %7s\n' "comparison (a / b)" "wall a" "wall b" "ratio" "cpu a" "cpu b" "ratio"
# report NAME: formats the line of pair_series read from standard input.
report() {
  local a b ratio ca cb
  read -r a b ratio ca cb
  awk -v n="$1" -v a="$a" -v b="$b" -v r="$ratio" -v ca="$ca" -v cb="$cb" \
    'BEGIN { printf "%-44s %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f\n", n, a / 1000, b / 1000, r, ca / 1000, cb / 1000, (cb > 0 ? ca / cb : 0) }'
}
pair_series vx_once s_client_once "$socat_host" | report "request, neutral server: vx_command / s_client"
pair_series vx_once s_client_once "$vxm_host" | report "request, vxm_peer: vx_command / s_client"
pair_series startup_once openssl_version_once "" | report "start-up: vx_command -h / openssl version"
if "$build/vx_command" --version 2> /dev/null | grep -q '^vx_command '; then
  pair_series version_once openssl_version_once "" | report "start-up: --version / openssl version"
fi
if [[ -n "$baseline" ]]; then
  pair_series baseline_once s_client_once "$socat_host" | report "request, neutral server: baseline / s_client"
  pair_series baseline_once s_client_once "$vxm_host" | report "request, vxm_peer: baseline / s_client"
  pair_series baseline_startup_once openssl_version_once "" | report "start-up: baseline -h / openssl version"
  pair_series vx_once baseline_once "$socat_host" | report "request, neutral server: vx_command / baseline"
  pair_series vx_once baseline_once "$vxm_host" | report "request, vxm_peer: vx_command / baseline"
  pair_series startup_once baseline_startup_once "" | report "start-up: vx_command -h / baseline -h"
fi
