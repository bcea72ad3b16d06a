/*
 * Tests the string cipher, which turns text into hexadecimal ciphertext under a key taken from an
 * identity digest, and the hardware identity that supplies that digest. Fixed vectors pin the
 * output, one test rebuilds the keystream block by block with the library's block function, and
 * round trips cover lengths around the 16-byte block. The HardwareId fixture writes its own
 * identity source files into a temporary directory and predicts the HMAC-SHA256 that hardware_id
 * must return from them.
 */
#include "common/secrets/string_cipher.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

#include <fstream>
#include <string>

#include "common/secrets/crypto.h"
#include "common/secrets/hardware_id.h"
#include "common/secrets/machine_binding_constants.h"
#include "tests/common/secrets/hex.h"
#include "tests/support/logged_root.h"
#include "tests/support/temp_root.h"

namespace {

using velarion_common::secrets::decrypt_string_with;
using velarion_common::secrets::encrypt_string_with;

// An identity digest fixed for the test: its first 32 characters are the key.
const std::string kIdentity = "7f20a1ac0bfddfa61a2be252c08eb8ceea99b848a0034e2ac90bed4c2d10b476";

// Both helpers take the text by value, run the in-place call on that copy, record a false return
// as a test failure and still return the result.
std::string encrypted(const std::string& identity, std::string text) {
  EXPECT_TRUE(encrypt_string_with(identity, text));
  return text;
}

std::string decrypted(const std::string& identity, std::string text) {
  EXPECT_TRUE(decrypt_string_with(identity, text));
  return text;
}

TEST(StringCipher, KnownKeyAndTextGiveTheExpectedHex) {
  // Computed with the openssl tool: kuznyechik-ctr with the IV 5221000000000000
  // and, alike, kuznyechik-ecb of the counter blocks 5221 00..00, 5221 00..01.
  EXPECT_EQ(encrypted(kIdentity, "pa55'word"), "2723f733c1d442ce5cd402196e061baf");
  EXPECT_EQ(encrypted(kIdentity, "a text of twenty-one"),
            "3662b6639ed70dd35ef4766e0b686fd6badffd2db029975c5c80f04fb9fee2dc");
  EXPECT_EQ(decrypted(kIdentity, "3662b6639ed70dd35ef4766e0b686fd6badffd2db029975c5c80f04fb9fee2dc"),
            "a text of twenty-one");
}

TEST(StringCipher, CounterBlockIsTheIvBytesThenFourteenZeros) {
  // Three full blocks of 0x01 become four blocks, 64 bytes, so a whole extra block is added when
  // the length is a multiple of 16.
  const std::string plain(48, '\x01');
  const auto ciphertext = vx_test::from_hex(encrypted(kIdentity, plain));
  ASSERT_EQ(ciphertext.size(), 64u);
  // The key is the identity's characters taken as raw bytes, not decoded from hexadecimal.
  const auto* key = reinterpret_cast<const unsigned char*>(kIdentity.data());
  for (unsigned char block = 0; block < 4; ++block) {
    // Counter block: the two IV characters in bytes 0 and 1, zeros after them, and the block
    // number in byte 15; encrypting it gives that block's keystream.
    unsigned char counter[16] = {};
    counter[0] = static_cast<unsigned char>(velarion_common::secrets::string_cipher_iv_text[0]);
    counter[1] = static_cast<unsigned char>(velarion_common::secrets::string_cipher_iv_text[1]);
    counter[15] = block;
    unsigned char keystream[16];
    ASSERT_TRUE(velarion_common::crypto::kuznyechik_encrypt_block(key, counter, keystream));
    for (int i = 0; i < 16; ++i) {
      // The added block must equal its keystream XOR zero, so the padding is zero bytes.
      const unsigned char plain_byte = block < 3 ? 0x01 : 0x00;  // the last block is padding
      EXPECT_EQ(ciphertext[block * 16 + i], keystream[i] ^ plain_byte) << "block " << int(block) << " byte " << i;
    }
  }
}

TEST(StringCipher, LengthsAndRoundTrips) {
  const struct {
    std::string text;
    std::size_t hex_length;
  } cases[] = {{"", 32}, {"a", 32}, {std::string(15, 'x'), 32}, {std::string(16, 'x'), 64},
               {std::string(17, 'x'), 64}, {"pass word \\ ' \" $(id)", 64}, {"\xd0\xbf\xd0\xb0\xd1\x80", 32},
               {std::string(200, 'z'), 416}};
  // Expected lengths follow 32 * (n / 16 + 1): 0 and 15 bytes give 32, 16 and 17 give 64, the
  // 21-byte quoted text 64, the 6-byte UTF-8 text 32 and 200 bytes 416.
  for (const auto& c : cases) {
    const std::string hex = encrypted(kIdentity, c.text);
    EXPECT_EQ(hex.size(), c.hex_length) << c.text;
    // Only lower-case hexadecimal digits may appear in the output.
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
    EXPECT_EQ(decrypted(kIdentity, hex), c.text);
  }
}

TEST(StringCipher, MalformedCiphertextDecryptsWithoutError) {
  const std::string hex = encrypted(kIdentity, "abcdefgh");
  // Upper-case digits read the same; a final odd character is ignored.
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(decrypted(kIdentity, upper), "abcdefgh");
  EXPECT_EQ(decrypted(kIdentity, hex + "f"), "abcdefgh");
  // A pair that is not hexadecimal becomes a zero byte, whose keystream
  // byte then stands in the plaintext.
  EXPECT_EQ(decrypted(kIdentity, "zz" + hex.substr(2)).substr(1), "bcdefgh");
  EXPECT_EQ(decrypted(kIdentity, ""), "");
  // Another machine's key gives meaningless text, never an error.
  std::string other = hex;
  // A different identity still returns true; the only check is that the text no longer matches.
  EXPECT_TRUE(decrypt_string_with(std::string(64, '0'), other));
  EXPECT_NE(other, "abcdefgh");
}

// The database and server namespaces must match encrypt_string_with under hardware_id(false), so
// each side decrypts what the other wrote.
TEST(StringCipher, BothNamespacesUseTheMachineKey) {
  std::string text = "db-password";
  velarion_common::database::encrypt_string(text);
  EXPECT_EQ(text, encrypted(velarion_common::hardware_id(false), "db-password"));
  vx_utils_common::server::decrypt_string(text);
  EXPECT_EQ(text, "db-password");
  vx_utils_common::server::encrypt_string(text);
  velarion_common::database::decrypt_string(text);
  EXPECT_EQ(text, "db-password");
}

// A four-character identity cannot supply the key: the call fails, clears the text instead of
// leaving plaintext, and logs an error holding no part of it.
TEST(StringCipher, ShortIdentityEmptiesTheText) {
  vx_test::logged_root root;
  std::string text = "secret";
  EXPECT_FALSE(encrypt_string_with("0123", text));
  EXPECT_EQ(text, "");
  EXPECT_NE(root.log_text().find("Error: String cipher unavailable"), std::string::npos) << root.log_text();
  EXPECT_EQ(root.log_text().find("secret"), std::string::npos) << "no secret in the log";
}

class HardwareId : public ::testing::Test {
 protected:
  std::string write(const char* name, const std::string& content) {
    const auto path = (directory_.path() / name).string();
    std::ofstream(path) << content;
    return path;
  }
  // Predicts an identity as HMAC-SHA256 under the library's identity key, written as 64 lower-case
  // hex characters.
  static std::string expected_mac(const std::string& identity) {
    velarion_common::crypto::sha256_value mac{};
    EXPECT_TRUE(velarion_common::crypto::hmac_sha256(velarion_common::secrets::identity_hmac_key,
                                                     velarion_common::secrets::identity_hmac_key_length,
                                                     identity.data(), identity.size(), mac));
    return vx_test::to_hex(mac.data(), mac.size());
  }
  // The fallback text is node name, machine id, system name and extra joined with no separators.
  static std::string host_text(const std::string& machine_id, const std::string& extra) {
    utsname names{};
    EXPECT_EQ(::uname(&names), 0);
    return std::string(names.nodename) + machine_id + names.sysname + extra;
  }

  vx_test::temp_root directory_;
};

TEST_F(HardwareId, ProductUuidIsUpperCasedAndIgnoresExtra) {
  const velarion_common::identity_sources sources{write("uuid", "4c4c4544-0042-3510-8051-b4c04f4e4a31\nsecond\n"),
                                                  write("machine-id", "0123456789abcdef\n")};
  // With a product UUID only its first line counts, upper-cased, and the extra text is ignored, so
  // "extra" and "other" give the same id.
  const std::string id = velarion_common::hardware_id(sources, true, "extra");
  EXPECT_EQ(id, expected_mac("4C4C4544-0042-3510-8051-B4C04F4E4A31"));
  EXPECT_EQ(id, velarion_common::hardware_id(sources, true, "other"));
  EXPECT_EQ(id.size(), 64u);
}

TEST_F(HardwareId, WithoutProductUuidTheHostDescribesTheMachine) {
  const std::string machine_id = write("machine-id", "0123456789abcdef\nignored\n");
  const std::string missing = (directory_.path() / "absent").string();
  const std::string empty_uuid = write("empty-uuid", "");
  // A missing or empty UUID file falls back to the host text with the first machine-id line; with
  // the flag false the first source is not used even when readable, and with no machine id the id
  // part is empty.
  EXPECT_EQ(velarion_common::hardware_id({missing, machine_id}, true, "x"),
            expected_mac(host_text("0123456789abcdef", "x")));
  EXPECT_EQ(velarion_common::hardware_id({empty_uuid, machine_id}, true, "x"),
            expected_mac(host_text("0123456789abcdef", "x")));
  EXPECT_EQ(velarion_common::hardware_id({machine_id, machine_id}, false, ""),
            expected_mac(host_text("0123456789abcdef", "")));
  EXPECT_EQ(velarion_common::hardware_id({missing, missing}, false, "x"), expected_mac(host_text("", "x")));
}

TEST_F(HardwareId, TheSystemFormsAgree) {
  // The shorter forms must equal the explicit form with an empty extra text and
  // default-constructed sources.
  EXPECT_EQ(velarion_common::hardware_id(false), velarion_common::hardware_id(false, ""));
  EXPECT_EQ(vx_utils_common::server::hardware_id(), velarion_common::hardware_id(false, ""));
  EXPECT_EQ(velarion_common::hardware_id(false, ""), velarion_common::hardware_id(velarion_common::identity_sources{}, false, ""));
}

}  // namespace
