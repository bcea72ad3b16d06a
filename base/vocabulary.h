#pragma once
// The backup system's numeric codes (backup, task, task state, pool,
// compression, cartridge state, block cipher) and the texts users and logs
// see for them, with the user role names. Every mapping is pure, has a fixed
// fallback for codes outside its table, never logs and throws only on memory
// exhaustion.

#include <cstdint>
#include <string>

namespace velarion_common {

// 1 "full", 2 "incremental", 3 "differential"; otherwise "UNKNOWN".
std::string backup_type_str(int code);
// The reverse, case-sensitive; any other text gives 0.
int backup_type_int(const std::string& text);

// 1 "Backup global" ... 12 "Move meta"; otherwise "Wrong".
std::string task_type_str(unsigned int code);

// 1 "New" ... 15 "Done with a defect"; otherwise "Wrong status".
std::string task_status2str(int code);

// 1 "File system" ... 6 "Tape library, Native"; otherwise "WRONG POOL TYPE".
std::string pool_type_str(int code);

// 1 "None", 2 "fast", 3 "optimal", 4 "best"; otherwise
// "Wrong or deprecated compression type: " and the code.
std::string compress_mode_str(int code);

// Block ciphers by their stored numbers.
enum class crypto_algorithm : int {
  nocrypt = 1,
  anubis = 2,
  aria = 3,
  cast6 = 4,
  camellia = 5,
  kalyna = 6,
  kuznyechik = 7,
  mars = 8,
  rijndael = 9,
  serpent = 10,
  simon = 11,
  sm4 = 12,
  speck = 13,
  threefish = 14,
  twofish = 15,
};

// The name written for a cipher number; "nocrypt" outside 2 to 15.
std::string crypt_num_to_string(int value);
std::string crypt_num_to_string(crypto_algorithm value);
// The cipher number for a name, compared byte-wise and case-sensitively.
// Besides the written names, "GOST_R_34_12_2015" and "ГОСТ34.12-2015"
// (UTF-8) read as kuznyechik and "AES" as rijndael; any other text gives 1
// (nocrypt).
int crypt_string_to_num(const std::string& text);

// User role names.
inline constexpr char roleAdministrator[] = "Administrator";
inline constexpr char roleSupervisor[] = "Supervisor";
inline constexpr char roleMaintainer[] = "Maintainer";
inline constexpr char roleAuditor[] = "IT-auditor";

}  // namespace velarion_common

namespace vx_storage {

// State of a tape cartridge. Values above ERROR_STATUS may arrive from
// stored data and are kept as they are.
enum class TLStatus : std::uint8_t {
  NOT_READY = 0,
  READY = 1,
  FROZEN = 2,
  SUSPENDED = 3,
  EXPORTED = 4,
  ERROR_STATUS = 5,
};

}  // namespace vx_storage

namespace vx_utils_common {

// "NOT_READY" ... "ERROR_STATUS"; a value above 5 in decimal.
std::string tc_status_to_string(vx_storage::TLStatus state);
// The state whose name equals `text` exactly; any other text gives
// NOT_READY.
vx_storage::TLStatus string_to_tc_status(const std::string& text);
// The state's value.
unsigned int tc_status_to_uint(vx_storage::TLStatus state);
// The state's value in decimal.
std::string cartrige_status2str(vx_storage::TLStatus state);

}  // namespace vx_utils_common
