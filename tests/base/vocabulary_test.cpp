/*
 * Tests the code-to-text tables of the shared vocabulary: backup types, task types and states,
 * pool types, compression modes, cartridge states, block ciphers and role names. Each table is
 * checked over its whole range, in both directions where a reverse lookup exists. It is also
 * checked just outside the range, to pin the fallback text or code each lookup gives.
 */
#include "base/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace velarion_common;

TEST(CommonVocabulary, BackupTypes) {
  const char* names[] = {"UNKNOWN", "full", "incremental", "differential", "UNKNOWN"};
  // Only codes 1 to 3 have names; 0, 4 and -1 all fall back to "UNKNOWN".
  for (int code = 0; code <= 4; ++code) EXPECT_EQ(backup_type_str(code), names[code]) << code;
  EXPECT_EQ(backup_type_str(-1), "UNKNOWN");
  for (int code = 1; code <= 3; ++code) EXPECT_EQ(backup_type_int(names[code]), code);
  // The reverse lookup is exact: another case, a trailing blank, the empty text and even the
  // fallback text "UNKNOWN" all map to 0.
  for (const char* text : {"Full", "UNKNOWN", "", "full "}) EXPECT_EQ(backup_type_int(text), 0) << text;
}

TEST(CommonVocabulary, TaskTypesStatesPoolsAndCompression) {
  const char* types[] = {"Backup global", "Backup local", "Restore", "Archive",        "Verify",        "Delete",
                         "Move",          "Granular restore", "Copy", "Create replica", "Apply replica", "Move meta"};
  for (unsigned int code = 1; code <= 12; ++code) EXPECT_EQ(task_type_str(code), types[code - 1]);
  // Task type codes are unsigned, so the largest 32-bit value is tried as well as 0 and 13.
  for (unsigned int code : {0u, 13u, 4294967295u}) EXPECT_EQ(task_type_str(code), "Wrong") << code;

  const char* states[] = {"New",       "Assigned",     "At_Client",      "Execution",       "Done",
                          "Broken",    "Suspended",    "Error",          "Restarted",       "Transmission",
                          "Start_Transfer", "Finish_Transfer", "On pause", "Killed", "Done with a defect"};
  for (int code = 1; code <= 15; ++code) EXPECT_EQ(task_status2str(code), states[code - 1]);
  for (int code : {-1, 0, 16}) EXPECT_EQ(task_status2str(code), "Wrong status") << code;

  const char* pools[] = {"File system",    "Tape library, LTFS", "Cloud", "Block device",
                         "Client defined", "Tape library, Native"};
  for (int code = 1; code <= 6; ++code) EXPECT_EQ(pool_type_str(code), pools[code - 1]);
  for (int code : {0, 7, -3}) EXPECT_EQ(pool_type_str(code), "WRONG POOL TYPE") << code;

  const char* modes[] = {"None", "fast", "optimal", "best"};
  for (int code = 1; code <= 4; ++code) EXPECT_EQ(compress_mode_str(code), modes[code - 1]);
  // Codes outside 1 to 4, negative ones included, put the code itself into the message.
  EXPECT_EQ(compress_mode_str(7), "Wrong or deprecated compression type: 7");
  EXPECT_EQ(compress_mode_str(0), "Wrong or deprecated compression type: 0");
  EXPECT_EQ(compress_mode_str(-2), "Wrong or deprecated compression type: -2");
}

TEST(CommonVocabulary, CartridgeStates) {
  using vx_storage::TLStatus;
  using namespace vx_utils_common;
  const char* names[] = {"NOT_READY", "READY", "FROZEN", "SUSPENDED", "EXPORTED", "ERROR_STATUS"};
  for (unsigned int value = 0; value <= 5; ++value) {
    const auto state = static_cast<TLStatus>(value);
    EXPECT_EQ(tc_status_to_string(state), names[value]);
    EXPECT_EQ(string_to_tc_status(names[value]), state);
    EXPECT_EQ(tc_status_to_uint(state), value);
    // cartrige_status2str gives the number as text, not the name, for every state.
    EXPECT_EQ(cartrige_status2str(state), std::to_string(value));
  }
  // A value with no name prints as its decimal number, up to 255, the largest an 8-bit state
  // holds.
  EXPECT_EQ(tc_status_to_string(static_cast<TLStatus>(9)), "9");
  EXPECT_EQ(tc_status_to_string(static_cast<TLStatus>(255)), "255");
  EXPECT_EQ(tc_status_to_uint(static_cast<TLStatus>(200)), 200u);
  EXPECT_EQ(cartrige_status2str(static_cast<TLStatus>(200)), "200");
  // Any unknown text, whether in another case, padded, empty or a number, reads as NOT_READY,
  // which is also value 0.
  for (const char* text : {"ready", "READY ", "", "9"}) EXPECT_EQ(string_to_tc_status(text), TLStatus::NOT_READY) << text;
  static_assert(sizeof(TLStatus) == 1, "an 8-bit state");
}

TEST(CommonVocabulary, BlockCiphers) {
  const char* names[] = {"nocrypt", "anubis",  "aria",  "cast6", "camellia", "kalyna",    "kuznyechik", "mars",
                         "rijndael", "serpent", "simon", "sm4",   "speck",    "threefish", "twofish"};
  for (int value = 1; value <= 15; ++value) {
    EXPECT_EQ(crypt_num_to_string(value), names[value - 1]);
    EXPECT_EQ(crypt_string_to_num(names[value - 1]), value);
  }
  EXPECT_EQ(crypt_num_to_string(crypto_algorithm::twofish), "twofish");
  // Numbers outside 1 to 15 print as "nocrypt", the name of value 1.
  for (int value : {0, -1, 16, 100}) EXPECT_EQ(crypt_num_to_string(value), "nocrypt") << value;

  // The alias "AES" reads as 9, the value named "rijndael".
  EXPECT_EQ(crypt_string_to_num("AES"), 9);
  EXPECT_EQ(crypt_num_to_string(crypt_string_to_num("AES")), "rijndael");
  EXPECT_EQ(crypt_string_to_num("GOST_R_34_12_2015"), 7);
  EXPECT_EQ(crypt_string_to_num("\xd0\x93\xd0\x9e\xd0\xa1\xd0\xa2" "34.12-2015"), 7);  // ГОСТ34.12-2015 in UTF-8
  // Aliases match only in their exact spelling; any other text, the empty one included, gives 1,
  // the value of "nocrypt".
  for (const char* text : {"aes", "Rijndael", "TWOFISH", "", "gost_r_34_12_2015", "\xd0\xb3\xd0\xbe\xd1\x81\xd1\x82" "34.12-2015"})
    EXPECT_EQ(crypt_string_to_num(text), 1) << text;
}

TEST(CommonVocabulary, RoleNames) {
  EXPECT_STREQ(roleAdministrator, "Administrator");
  EXPECT_STREQ(roleSupervisor, "Supervisor");
  EXPECT_STREQ(roleMaintainer, "Maintainer");
  EXPECT_STREQ(roleAuditor, "IT-auditor");
}

}  // namespace
