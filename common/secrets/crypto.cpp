/*
 * Provides hashes, HMAC-SHA256 and Kuznyechik encryption, passing each one to OpenSSL, Botan or
 * the local Skein-256 class. backend_of picks the library for a hash choice. hasher keeps that
 * library's context in a hidden state and refuses further work once it has finished or failed.
 * OpenSSL algorithm handles are fetched on first use and kept in function-local statics; GOST
 * handles come from a separate library context that is created once. digest runs one hasher over a
 * single buffer, while the cipher functions build a fresh context on each call and feed it through
 * cipher_update.
 */
#include "common/secrets/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/provider.h>

#include <botan/hash.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include "common/secrets/skein256.h"

namespace velarion_common::crypto {

namespace {

// The GOST provider lives in a library context of its own, so loading it
// changes nothing for the TLS code that uses OpenSSL's default context.
// Loaded once per process; null when the provider is not installed.
OSSL_LIB_CTX* gost_context() {
  // The lambda runs only at the first call. Later calls, from any thread, get the same pointer,
  // including null when setup failed.
  static OSSL_LIB_CTX* const context = [] {
    OSSL_LIB_CTX* created = OSSL_LIB_CTX_new();
    if (created == nullptr) return created;
    // Without the provider the context is freed and null is cached, so every GOST digest and
    // cipher fails from then on, with no retry.
    if (OSSL_PROVIDER_load(created, "gostprov") == nullptr) {
      OSSL_LIB_CTX_free(created);
      return static_cast<OSSL_LIB_CTX*>(nullptr);
    }
    return created;
  }();
  return context;
}

// The digests that OpenSSL answers for, by their names in its library
// contexts: the default one, or the GOST provider's.
const struct {
  hash_kind kind;
  const char* name;
  bool gost;
} kOpensslDigests[] = {
    {hash_kind::md5, "MD5", false},
    {hash_kind::sha1, "SHA1", false},
    {hash_kind::sha256, "SHA256", false},
    {hash_kind::sha512, "SHA512", false},
    {hash_kind::blake2b, "BLAKE2B-512", false},
    {hash_kind::streebog256, "md_gost12_256", true},
    {hash_kind::streebog512, "md_gost12_512", true},
};
constexpr std::size_t kOpensslDigestCount = std::size(kOpensslDigests);

// Algorithm handles are fetched once, on first use of each, and shared
// (they are immutable); null when the library lacks the algorithm.
const EVP_MD* fetched_md(hash_kind kind) {
  // One once-flag and one handle for each table row, matched by index.
  static std::once_flag fetched[kOpensslDigestCount];
  static const EVP_MD* handles[kOpensslDigestCount] = {};
  for (std::size_t i = 0; i < kOpensslDigestCount; ++i) {
    // Kinds that have no row here, skein256 and skein512, fall through to the null below.
    if (kOpensslDigests[i].kind != kind) continue;
    std::call_once(fetched[i], [i] {
      const auto& entry = kOpensslDigests[i];
      OSSL_LIB_CTX* context = entry.gost ? gost_context() : nullptr;
      // A GOST row with no GOST context leaves its handle null. Its once-flag is already spent, so
      // the fetch is never tried again.
      if (entry.gost && context == nullptr) return;
      // A null context selects OpenSSL's default library context.
      handles[i] = EVP_MD_fetch(context, entry.name, nullptr);
    });
    return handles[i];
  }
  return nullptr;
}

const EVP_CIPHER* fetched_cipher(const char* name) {
  OSSL_LIB_CTX* context = gost_context();
  return context == nullptr ? nullptr : EVP_CIPHER_fetch(context, name, nullptr);
}

const EVP_CIPHER* kuznyechik_ecb() {
  // Fetched at the first call only; the static keeps the handle, null or not, for the life of the
  // process.
  static const EVP_CIPHER* const cipher = fetched_cipher("kuznyechik-ecb");
  return cipher;
}

const EVP_CIPHER* kuznyechik_ctr_cipher() {
  static const EVP_CIPHER* const cipher = fetched_cipher("kuznyechik-ctr");
  return cipher;
}

// Set through detail::fail_digest_updates_in_this_thread, by tests only.
thread_local bool fail_digest_updates = false;

// Accepts whole bytes from 1 to 64 bytes. For example, 256 is valid, while 260 (260 % 8 = 4) and
// 520 are not.
bool valid_blake2b_bits(unsigned bits) { return bits >= 8 && bits <= 512 && bits % 8 == 0; }

// Which library answers for a choice. OpenSSL where it has the primitive
// (BLAKE2b only with the 512-bit output in OpenSSL 3.0), Botan for BLAKE2b
// of other sizes and Skein-512.
enum class backend { none, openssl, botan_blake2b, botan_skein512, own_skein256 };

backend backend_of(hash_kind kind, unsigned blake2b_bits) {
  switch (kind) {
    case hash_kind::md5:
    case hash_kind::sha1:
    case hash_kind::sha256:
    case hash_kind::sha512:
    case hash_kind::streebog256:
    case hash_kind::streebog512:
      return backend::openssl;
    case hash_kind::skein256:
      return backend::own_skein256;
    case hash_kind::skein512:
      return backend::botan_skein512;
    case hash_kind::blake2b:
      // An invalid size gives backend none, which leaves the hasher invalid.
      if (!valid_blake2b_bits(blake2b_bits)) return backend::none;
      // For example, 512 bits goes to OpenSSL's BLAKE2B-512, while 256 bits goes to Botan.
      return blake2b_bits == 512 ? backend::openssl : backend::botan_blake2b;
  }
  return backend::none;
}

struct evp_md_ctx_deleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct evp_cipher_ctx_deleter {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using md_context = std::unique_ptr<EVP_MD_CTX, evp_md_ctx_deleter>;
using cipher_context = std::unique_ptr<EVP_CIPHER_CTX, evp_cipher_ctx_deleter>;

// EVP takes lengths as int; longer input goes in several pieces.
bool cipher_update(EVP_CIPHER_CTX* context, const unsigned char* in, std::size_t length, unsigned char* out) {
  // 2^30 bytes fits in an int, so the cast of each piece's length cannot overflow; 3 GiB of input
  // goes as three calls.
  constexpr std::size_t piece = std::size_t{1} << 30;
  while (length > 0) {
    const std::size_t now = std::min(length, piece);
    int written = 0;
    if (EVP_EncryptUpdate(context, out, &written, in, static_cast<int>(now)) != 1) return false;
    // The modes used here put out as many bytes as they take in, so any other count is treated as
    // a failure.
    if (static_cast<std::size_t>(written) != now) return false;
    in += now;
    out += now;
    length -= now;
  }
  return true;
}

}  // namespace

std::size_t digest_size(hash_kind kind, unsigned blake2b_bits) {
  switch (kind) {
    case hash_kind::md5:
      return 16;
    case hash_kind::sha1:
      return 20;
    case hash_kind::sha256:
    case hash_kind::streebog256:
    case hash_kind::skein256:
      return 32;
    case hash_kind::sha512:
    case hash_kind::streebog512:
    case hash_kind::skein512:
      return 64;
    case hash_kind::blake2b:
      // For example, 160 bits gives 20 bytes, and 100 bits gives 0.
      return valid_blake2b_bits(blake2b_bits) ? blake2b_bits / 8 : 0;
  }
  return 0;
}

// kind stays none until the constructor has set up its backend's object, and only the member
// matching kind is used. Once finished or failed is set, valid() stays false.
struct hasher::state {
  backend kind = backend::none;
  std::size_t size = 0;
  md_context evp;
  std::unique_ptr<Botan::HashFunction> botan;
  std::optional<skein256> own;
  bool finished = false;
  bool failed = false;
};

hasher::hasher(hash_kind kind, unsigned blake2b_bits) : state_(std::make_unique<state>()) {
  const backend chosen = backend_of(kind, blake2b_bits);
  switch (chosen) {
    case backend::none:
      return;
    case backend::openssl: {
      const EVP_MD* md = fetched_md(kind);
      // Every early return leaves kind as none, so the hasher reports invalid and size() returns
      // 0.
      if (md == nullptr) return;
      md_context context(EVP_MD_CTX_new());
      if (!context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1) return;
      state_->evp = std::move(context);
      break;
    }
    case backend::botan_blake2b:
    case backend::botan_skein512: {
      const std::string name =
          chosen == backend::botan_skein512 ? "Skein-512(512)" : "BLAKE2b(" + std::to_string(blake2b_bits) + ")";
      state_->botan = Botan::HashFunction::create(name);
      if (!state_->botan) return;
      break;
    }
    case backend::own_skein256:
      state_->own.emplace();
      break;
  }
  state_->kind = chosen;
  state_->size = digest_size(kind, blake2b_bits);
}

hasher::~hasher() = default;

bool hasher::valid() const { return state_->kind != backend::none && !state_->finished && !state_->failed; }

std::size_t hasher::size() const { return state_->size; }

void hasher::update(const void* data, std::size_t length) {
  // Zero-length updates are dropped before any library call, so data may be null in that case.
  if (!valid() || length == 0) return;
  const auto* bytes = static_cast<const unsigned char*>(data);
  switch (state_->kind) {
    case backend::openssl:
      // The test switch makes the update fail as a library error would; failed then makes finish
      // return false.
      if (fail_digest_updates || EVP_DigestUpdate(state_->evp.get(), bytes, length) != 1) state_->failed = true;
      break;
    case backend::botan_blake2b:
    case backend::botan_skein512:
      state_->botan->update(bytes, length);
      break;
    case backend::own_skein256:
      state_->own->update(bytes, length);
      break;
    case backend::none:
      break;
  }
}

bool hasher::finish(unsigned char* out) {
  if (!valid()) return false;
  // Marked finished before the library call, so a second finish returns false even when this one
  // fails.
  state_->finished = true;
  switch (state_->kind) {
    case backend::openssl: {
      unsigned int written = 0;
      // Also false when the library wrote a byte count other than the size expected for this
      // choice.
      return EVP_DigestFinal_ex(state_->evp.get(), out, &written) == 1 && written == state_->size;
    }
    case backend::botan_blake2b:
    case backend::botan_skein512:
      state_->botan->final(out);
      return true;
    case backend::own_skein256:
      state_->own->finish(out);
      return true;
    case backend::none:
      break;
  }
  return false;
}

// The flag is thread_local, so only the calling thread's hashers are affected.
void detail::fail_digest_updates_in_this_thread(bool fail) { fail_digest_updates = fail; }

bool digest(hash_kind kind, unsigned blake2b_bits, const void* data, std::size_t length, unsigned char* out) {
  // The whole buffer goes to the library in one call, so nothing here is
  // paid per byte.
  hasher hash(kind, blake2b_bits);
  if (!hash.valid()) return false;
  hash.update(data, length);
  return hash.finish(out);
}

bool hmac_sha256(const void* key, std::size_t key_length, const void* data, std::size_t length, sha256_value& out) {
  // HMAC takes the key length as an int, so longer keys are refused rather than truncated.
  if (key_length > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  const EVP_MD* md = fetched_md(hash_kind::sha256);
  if (md == nullptr) return false;
  unsigned int written = 0;
  const unsigned char* result = HMAC(md, key, static_cast<int>(key_length), static_cast<const unsigned char*>(data),
                                     length, out.data(), &written);
  // Requires a non-null result and all 32 bytes of the tag written.
  return result != nullptr && written == out.size();
}

bool kuznyechik_encrypt_block(const unsigned char* key, const unsigned char* in, unsigned char* out) {
  const EVP_CIPHER* cipher = kuznyechik_ecb();
  if (cipher == nullptr) return false;
  cipher_context context(EVP_CIPHER_CTX_new());
  if (!context || EVP_EncryptInit_ex2(context.get(), cipher, key, nullptr, nullptr) != 1) return false;
  // With padding off, the single 16-byte block is encrypted with no final step, and cipher_update
  // requires all 16 bytes to come out.
  EVP_CIPHER_CTX_set_padding(context.get(), 0);
  return cipher_update(context.get(), in, kuznyechik_block_size, out);
}

bool kuznyechik_ctr(const unsigned char* key, const unsigned char* iv, const unsigned char* in, std::size_t length,
                    unsigned char* out) {
  const EVP_CIPHER* cipher = kuznyechik_ctr_cipher();
  // The counter layout needs an 8-byte IV, so a cipher with any other IV length is refused.
  if (cipher == nullptr || EVP_CIPHER_get_iv_length(cipher) != static_cast<int>(kuznyechik_ctr_iv_size)) return false;
  cipher_context context(EVP_CIPHER_CTX_new());
  if (!context || EVP_EncryptInit_ex2(context.get(), cipher, key, iv, nullptr) != 1) return false;
  // No final call is made: in counter mode each update puts out as many bytes as it takes in,
  // which cipher_update checks.
  return cipher_update(context.get(), in, length, out);
}

}  // namespace velarion_common::crypto
