#pragma once
// Reversible encryption of short texts (database passwords in
// configuration files) under a key bound to this machine.
//
// Format: the text plus 1 to 16 zero bytes (up to the next multiple of 16
// bytes, a whole block more when it is one already), encrypted with
// Kuznyechik in counter mode, written as lower-case hexadecimal. The key is
// the character codes of the first 32 characters of the machine identity
// digest; the first counter block is the first 2 bytes of the compiled-in
// IV text followed by 14 zero bytes. Every text of one installation uses
// the same key and counter, so the format hides texts from other machines,
// not from each other: stored texts depend on it, so it stays.
//
// Decryption reads each pair of characters as one byte (a pair that is not
// hexadecimal gives a zero byte; a final odd character is ignored) and
// keeps the plaintext up to its first zero byte. Neither direction reports
// malformed input. If the cipher is unavailable (the GOST provider missing
// from the system) an Error is logged and the text becomes empty, so that
// no plaintext is stored where ciphertext is expected.

#include <string>

namespace velarion_common::database {

// Key from velarion_common::hardware_id(false).
void encrypt_string(std::string& text);
void decrypt_string(std::string& text);

}  // namespace velarion_common::database

namespace vx_utils_common::server {

// Key from vx_utils_common::server::hardware_id(); the same key as above.
void encrypt_string(std::string& text);
void decrypt_string(std::string& text);

}  // namespace vx_utils_common::server

namespace velarion_common::secrets {

// The cipher under a given identity digest (its first 32 characters are
// the key). False, with `text` emptied, when the digest is shorter or the
// cipher is unavailable.
bool encrypt_string_with(const std::string& identity_digest, std::string& text);
bool decrypt_string_with(const std::string& identity_digest, std::string& text);

}  // namespace velarion_common::secrets
