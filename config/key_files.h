#pragma once
// The installation's key files, relative to the installation root
// (velarion::install_path). The management client and the reference peer
// both find their material here.

namespace velarion::key_files {

// The authority that both ends trust.
inline constexpr char trusted_authority[] = "keys/rootCA/serverRootCACert.crt";
// The management client's certificate and private key.
inline constexpr char client_certificate[] = "keys/vxm/vxmCert.crt";
inline constexpr char client_key[] = "keys/vxm/vxmKey.key";
// The reference peer's certificate and private key (made by the
// development PKI script).
inline constexpr char peer_certificate[] = "keys/peer/peerCert.crt";
inline constexpr char peer_key[] = "keys/peer/peerKey.key";
// The key that signs files, and the file holding its pass phrase.
inline constexpr char signing_key[] = "keys/secret-key.pem";
inline constexpr char signing_pass_phrase[] = "keys/master-key";

}  // namespace velarion::key_files
