#!/bin/bash
# Creates a development PKI under an installation root:
#   keys/rootCA/serverRootCACert.crt  (+ serverRootCAKey.key)  the authority
#   keys/peer/peerCert.crt, keys/peer/peerKey.key               the reference peer
#   keys/vxm/vxmCert.crt,   keys/vxm/vxmKey.key                 the management client
# For development, demonstrations and tests only: the keys are unencrypted.
# Installed as the command vx_dev_pki (manual page vx_dev_pki(1)), with the
# version filled in by the build; the tests and the demo run this file from
# the source tree.
set -euo pipefail

name=$(basename "$0")
version="@VX_VERSION@"
if [[ $version == @* ]]; then
  # Run from a checkout: the version is read where the sources spell it.
  version=$(sed -n 's/.*version_current{\([0-9]*\), *\([0-9]*\), *\([0-9]*\)}.*/\1.\2.\3/p' \
    "$(dirname "$0")/../base/version.h" 2>/dev/null || true)
fi
usage() {
  cat <<EOF
Usage: $name [--force] [ROOT]
       $name -h | --help | --version
Makes an unencrypted development PKI under the installation root ROOT
(default: \$VELARION_ROOT): an authority, a certificate and key for the
reference peer vxm_peer and one for the management client vx_command.
  --force     replace keys that ROOT already holds
  -h, --help  print this help
  --version   print the version
EOF
}

force=0
root=""
while (($# > 0)); do
  case $1 in
    -h | --help) usage; exit 0 ;;
    --version) echo "$name ${version:-unknown}"; exit 0 ;;
    --force) force=1 ;;
    -*) echo "$name: unknown option $1" >&2; usage >&2; exit 2 ;;
    *)
      if [[ -n "$root" ]]; then
        echo "$name: one installation root only" >&2
        usage >&2
        exit 2
      fi
      root=$1
      ;;
  esac
  shift
done
root=${root:-${VELARION_ROOT:-}}
if [[ -z "$root" ]]; then
  echo "$name: no installation root: give ROOT or set VELARION_ROOT" >&2
  usage >&2
  exit 2
fi

keys="$root/keys"
files=("$keys/rootCA/serverRootCAKey.key" "$keys/rootCA/serverRootCACert.crt"
       "$keys/peer/peerKey.key" "$keys/peer/peerCert.crt"
       "$keys/vxm/vxmKey.key" "$keys/vxm/vxmCert.crt")
# An installation's keys are not replaced by mistake: the certificates that
# its authority signed would stop working.
if ((force == 0)); then
  for file in "${files[@]}"; do
    if [[ -e "$file" ]]; then
      echo "$name: $file exists; --force replaces the keys under $keys" >&2
      exit 1
    fi
  done
fi

if ! command -v openssl > /dev/null; then
  echo "$name: the openssl command is needed" >&2
  exit 1
fi
mkdir -p "$keys/rootCA" "$keys/peer" "$keys/vxm"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
umask 077

new_key() { openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:prime256v1 -out "$1" 2>/dev/null; }

# The authority.
new_key "$keys/rootCA/serverRootCAKey.key"
openssl req -x509 -new -key "$keys/rootCA/serverRootCAKey.key" -sha256 -days 3650 \
  -subj "/CN=Velarion development root CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  -out "$keys/rootCA/serverRootCACert.crt"

# issue NAME KEY CERT EXTENDED_KEY_USAGE [SUBJECT_ALT_NAMES]
issue() {
  new_key "$2"
  openssl req -new -key "$2" -subj "/CN=$1" -out "$work/request.csr"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$4" > "$work/ext.cnf"
  [[ -z "${5:-}" ]] || printf 'subjectAltName=%s\n' "$5" >> "$work/ext.cnf"
  openssl x509 -req -in "$work/request.csr" -CA "$keys/rootCA/serverRootCACert.crt" \
    -CAkey "$keys/rootCA/serverRootCAKey.key" -CAcreateserial -CAserial "$work/serial" \
    -sha256 -days 825 -extfile "$work/ext.cnf" -out "$3" 2>/dev/null
}

# The peer's names, for VX_COMMAND_SERVER_NAME; the client's certificate names
# no server, so it cannot pass for one.
issue "vxm peer" "$keys/peer/peerKey.key" "$keys/peer/peerCert.crt" serverAuth "DNS:localhost,IP:127.0.0.1,IP:::1"
issue "vxm client" "$keys/vxm/vxmKey.key" "$keys/vxm/vxmCert.crt" clientAuth
chmod 644 "$keys/rootCA/serverRootCACert.crt" "$keys/peer/peerCert.crt" "$keys/vxm/vxmCert.crt"

root=$(CDPATH= cd -- "$root" && pwd)
cat <<EOF
$name: made unencrypted development keys below $root/keys:
  rootCA/serverRootCACert.crt, rootCA/serverRootCAKey.key  the authority
  peer/peerCert.crt, peer/peerKey.key                      vxm_peer's certificate and key
  vxm/vxmCert.crt, vxm/vxmKey.key                          vx_command's certificate and key
EOF
if [[ -z "${VELARION_ROOT:-}" || "$(CDPATH= cd -- "$VELARION_ROOT" 2>/dev/null && pwd)" != "$root" ]]; then
  printf 'vxm_peer and vx_command use them with VELARION_ROOT=%q\n' "$root"
fi
