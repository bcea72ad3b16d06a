/*
 * Maps the numeric codes of backup types, task types, task states, pools, compression modes and
 * ciphers to texts through fixed arrays in which index i holds code i+1. Every code-to-text lookup
 * goes through text_of, which checks the bounds and returns null so that each caller picks its own
 * fallback text. The reverse lookups scan an array with exact comparison and return the index plus
 * one. Cartridge states are the exception: their array index equals the enum value, starting at 0.
 */
#include "base/vocabulary.h"

#include <array>

namespace velarion_common {

namespace {

// The text of `code` in a table whose first entry is code 1.
template <std::size_t N>
const char* text_of(const std::array<const char*, N>& table, long long code) {
  // Comparing as long long keeps negative int codes out of range without wrapping; unsigned codes
  // widen without loss. For example, codes 0 and 13 both give null for task_types.
  if (code < 1 || code > static_cast<long long>(N)) return nullptr;
  return table[static_cast<std::size_t>(code - 1)];
}

constexpr std::array<const char*, 3> backup_types{"full", "incremental", "differential"};

constexpr std::array<const char*, 12> task_types{
    "Backup global", "Backup local", "Restore", "Archive",          "Verify",         "Delete",
    "Move",          "Granular restore", "Copy", "Create replica", "Apply replica", "Move meta"};

constexpr std::array<const char*, 15> task_states{
    "New",   "Assigned",  "At_Client", "Execution",    "Done",          "Broken",          "Suspended", "Error",
    "Restarted", "Transmission", "Start_Transfer", "Finish_Transfer", "On pause", "Killed", "Done with a defect"};

constexpr std::array<const char*, 6> pool_types{"File system",  "Tape library, LTFS", "Cloud",
                                                "Block device", "Client defined",     "Tape library, Native"};

constexpr std::array<const char*, 4> compression_modes{"None", "fast", "optimal", "best"};

constexpr std::array<const char*, 15> cipher_names{
    "nocrypt", "anubis", "aria",    "cast6",   "camellia", "kalyna", "kuznyechik", "mars",
    "rijndael", "serpent", "simon", "sm4",     "speck",    "threefish", "twofish"};

}  // namespace

std::string backup_type_str(int code) {
  const char* text = text_of(backup_types, code);
  return text != nullptr ? text : "UNKNOWN";
}

int backup_type_int(const std::string& text) {
  for (std::size_t i = 0; i < backup_types.size(); ++i)
    if (text == backup_types[i]) return static_cast<int>(i + 1);
  // 0 means unknown text, a value no table entry uses, because codes start at 1.
  return 0;
}

std::string task_type_str(unsigned int code) {
  const char* text = text_of(task_types, code);
  return text != nullptr ? text : "Wrong";
}

std::string task_status2str(int code) {
  const char* text = text_of(task_states, code);
  return text != nullptr ? text : "Wrong status";
}

std::string pool_type_str(int code) {
  const char* text = text_of(pool_types, code);
  return text != nullptr ? text : "WRONG POOL TYPE";
}

std::string compress_mode_str(int code) {
  const char* text = text_of(compression_modes, code);
  // The fallback carries the code itself: 7 gives "Wrong or deprecated compression type: 7".
  return text != nullptr ? text : "Wrong or deprecated compression type: " + std::to_string(code);
}

std::string crypt_num_to_string(int value) {
  const char* text = text_of(cipher_names, value);
  // Out-of-range numbers, including 0, fall back to the name of code 1.
  return text != nullptr ? text : "nocrypt";
}

std::string crypt_num_to_string(crypto_algorithm value) { return crypt_num_to_string(static_cast<int>(value)); }

int crypt_string_to_num(const std::string& text) {
  // Index plus one equals the crypto_algorithm value, so "rijndael" at index 8 gives 9. The table
  // names are tried before the aliases.
  for (std::size_t i = 0; i < cipher_names.size(); ++i)
    if (text == cipher_names[i]) return static_cast<int>(i + 1);
  if (text == "GOST_R_34_12_2015" || text == "ГОСТ34.12-2015")
    return static_cast<int>(crypto_algorithm::kuznyechik);
  if (text == "AES") return static_cast<int>(crypto_algorithm::rijndael);
  return static_cast<int>(crypto_algorithm::nocrypt);
}

}  // namespace velarion_common

namespace vx_utils_common {

namespace {

constexpr std::array<const char*, 6> cartridge_states{"NOT_READY", "READY",    "FROZEN",
                                                      "SUSPENDED", "EXPORTED", "ERROR_STATUS"};

}  // namespace

std::string tc_status_to_string(vx_storage::TLStatus state) {
  const unsigned int value = tc_status_to_uint(state);
  // Here the enum value indexes the array directly from 0, unlike the tables above; a stored value
  // of 6 or more prints as its number.
  if (value < cartridge_states.size()) return cartridge_states[value];
  return std::to_string(value);
}

vx_storage::TLStatus string_to_tc_status(const std::string& text) {
  for (std::size_t i = 0; i < cartridge_states.size(); ++i)
    if (text == cartridge_states[i]) return static_cast<vx_storage::TLStatus>(i);
  // Unknown text gives the same result as the real "NOT_READY", so callers cannot tell the two
  // apart by the result.
  return vx_storage::TLStatus::NOT_READY;
}

unsigned int tc_status_to_uint(vx_storage::TLStatus state) { return static_cast<unsigned int>(state); }

std::string cartrige_status2str(vx_storage::TLStatus state) { return std::to_string(tc_status_to_uint(state)); }

}  // namespace vx_utils_common
