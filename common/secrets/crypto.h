#pragma once
// The cryptographic primitives of the installation, behind one small
// interface: only crypto.cpp includes a cryptographic library's headers
// (OpenSSL 3 libcrypto, its GOST provider, Botan 2); Skein-256 is our own
// (skein256.h).
//
// Every function is safe to call from several threads at once; each call
// builds its own hash, MAC or cipher objects. Functions that return bool
// report an unsupported choice or a library failure (for example the GOST
// provider missing from the system) with false, and then write nothing.

#include <array>
#include <cstddef>
#include <memory>

namespace velarion_common::crypto {

enum class hash_kind {
  md5,
  sha1,
  sha256,
  sha512,
  streebog256,
  streebog512,
  skein256,
  skein512,
  blake2b,  // any output size of 8 to 512 bits in steps of 8
};

// Digest size in bytes of `kind`; `blake2b_bits` counts only for blake2b.
// 0 when the choice is not supported.
std::size_t digest_size(hash_kind kind, unsigned blake2b_bits = 512);

// One-shot digest of `length` bytes at `data` into `out`, which must hold
// digest_size(kind, blake2b_bits) bytes.
bool digest(hash_kind kind, unsigned blake2b_bits, const void* data, std::size_t length, unsigned char* out);

// Incremental digest, for data that arrives in pieces (files).
class hasher {
 public:
  hasher(hash_kind kind, unsigned blake2b_bits = 512);
  ~hasher();
  hasher(const hasher&) = delete;
  hasher& operator=(const hasher&) = delete;

  // False when the choice is not supported, the library failed to set up,
  // or an update failed; update and finish then do nothing.
  bool valid() const;
  std::size_t size() const;
  // A failure of the library here is kept: finish then reports false, so
  // that a digest of partial input never passes for the whole.
  void update(const void* data, std::size_t length);
  // Writes size() bytes; false (nothing written) when not valid. Once only.
  bool finish(unsigned char* out);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

using sha256_value = std::array<unsigned char, 32>;

// HMAC-SHA256 of `data` under `key` (a key longer than 64 bytes is hashed
// first, as HMAC prescribes).
bool hmac_sha256(const void* key, std::size_t key_length, const void* data, std::size_t length, sha256_value& out);

constexpr std::size_t kuznyechik_key_size = 32;
constexpr std::size_t kuznyechik_block_size = 16;
constexpr std::size_t kuznyechik_ctr_iv_size = 8;

// One block of Kuznyechik (GOST R 34.12-2015) under a 32-byte key.
bool kuznyechik_encrypt_block(const unsigned char* key, const unsigned char* in, unsigned char* out);

// Kuznyechik in counter mode (GOST R 34.13-2015): the first counter block is
// the 8-byte `iv` followed by 8 zero bytes, and each further block adds one
// to the whole block read as a 128-bit big-endian number. Encryption and
// decryption are the same operation. `in` and `out` may be the same buffer.
bool kuznyechik_ctr(const unsigned char* key, const unsigned char* iv, const unsigned char* in, std::size_t length,
                    unsigned char* out);

namespace detail {
// While set, the OpenSSL digest updates of the calling thread fail as the
// library's own failures do. For tests of the failure handling only.
void fail_digest_updates_in_this_thread(bool fail);
}  // namespace detail

}  // namespace velarion_common::crypto
