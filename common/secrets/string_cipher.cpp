/*
 * Encrypts short texts with Kuznyechik in counter mode under a key taken from the identity
 * digest's characters and a fixed IV. Encryption pads with zero bytes, ciphers and writes
 * hexadecimal; decryption reads the hexadecimal, runs the same cipher and stops at the first zero
 * byte. The public wrappers only choose the identity digest.
 */
#include "common/secrets/string_cipher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "common/secrets/crypto.h"
#include "common/secrets/digests.h"
#include "common/secrets/hardware_id.h"
#include "common/secrets/machine_binding_constants.h"
#include "logging/vx_logger.h"

namespace velarion_common::secrets {

namespace {

using crypto::kuznyechik_block_size;
using crypto::kuznyechik_ctr_iv_size;
using crypto::kuznyechik_key_size;

// The counter mode's 8-byte IV: the IV text's first bytes, then zeros, so
// that the first counter block is those bytes and 14 zero bytes.
std::array<unsigned char, kuznyechik_ctr_iv_size> cipher_iv() {
  std::array<unsigned char, kuznyechik_ctr_iv_size> iv{};
  std::memcpy(iv.data(), string_cipher_iv_text, string_cipher_iv_bytes_used);
  return iv;
}

bool apply_cipher(const std::string& identity_digest, std::vector<unsigned char>& bytes) {
  // The key is the digest's characters, not the bytes they encode; a digest shorter than the key,
  // such as the empty one a failed HMAC gives, is refused.
  if (identity_digest.size() < kuznyechik_key_size) return false;
  const auto* key = reinterpret_cast<const unsigned char*>(identity_digest.data());
  const auto iv = cipher_iv();
  // Counter mode XORs a keystream, so the same call encrypts and decrypts, here in place.
  return crypto::kuznyechik_ctr(key, iv.data(), bytes.data(), bytes.size(), bytes.data());
}

bool fail(std::string& text) {
  text.clear();
  VxLogWrapper(VxLogLvl::Error) << "String cipher unavailable: the Kuznyechik cipher could not be set up" << std::endl;
  return false;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool encrypt_string_with(const std::string& identity_digest, std::string& text) {
  // Always a whole block more than the text needs: a 5-byte text pads to 16 bytes, a 16-byte one
  // to 32, so a zero byte always follows the text and marks its end.
  const std::size_t padded = text.size() / kuznyechik_block_size * kuznyechik_block_size + kuznyechik_block_size;
  std::vector<unsigned char> bytes(padded, 0);
  std::memcpy(bytes.data(), text.data(), text.size());
  if (!apply_cipher(identity_digest, bytes)) return fail(text);
  text = digest_as_string(bytes.data(), bytes.size());
  return true;
}

bool decrypt_string_with(const std::string& identity_digest, std::string& text) {
  // Integer division drops an odd last character: 33 characters give 16 bytes.
  std::vector<unsigned char> bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    bytes[i] = (high < 0 || low < 0) ? 0 : static_cast<unsigned char>(high * 16 + low);
  }
  if (!apply_cipher(identity_digest, bytes)) return fail(text);
  // A text that itself held a zero byte comes back cut there.
  const auto end = std::find(bytes.begin(), bytes.end(), 0);
  text.assign(bytes.begin(), end);
  return true;
}

}  // namespace velarion_common::secrets

namespace velarion_common::database {

void encrypt_string(std::string& text) { secrets::encrypt_string_with(hardware_id(false), text); }
void decrypt_string(std::string& text) { secrets::decrypt_string_with(hardware_id(false), text); }

}  // namespace velarion_common::database

namespace vx_utils_common::server {

void encrypt_string(std::string& text) { velarion_common::secrets::encrypt_string_with(hardware_id(), text); }
void decrypt_string(std::string& text) { velarion_common::secrets::decrypt_string_with(hardware_id(), text); }

}  // namespace vx_utils_common::server
