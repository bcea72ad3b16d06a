#pragma once
// Severity levels of the logging framework, the cumulative masks built from
// them, and the one table that names both. The names are part of the
// logging configuration file's format.

#include <cstdint>
#include <map>
#include <string>

class VxLogLvl {
 public:
  enum Level : std::uint32_t {
    Error = 0x1,
    Warning = 0x2,
    Info = 0x4,
    Debug = 0x8,
    Debug1 = 0x10,
    Debug2 = 0x20,
    Debug3 = 0x40,
    Debug4 = 0x80,
    FuncBase = 0x100,
    FuncDetail = 0x200,
    FuncCycle = 0x400,
    FuncAny = 0x800,
    Measure = 0x10000,
    SqlReq = 0x20000,
  };

  enum MaskLevel : std::uint32_t {
    ErrorMask = 0x1,
    WarningMask = 0x3,
    InfoMask = 0x7,
    DebugMask = 0xf,
    Debug1Mask = 0x1f,
    Debug2Mask = 0x3f,
    Debug3Mask = 0x7f,
    Debug4Mask = 0xff,
    FuncAll = 0xf00,
  };

  // A position in the table: one of its values, or a value outside it.
  class Iterator {
   public:
    explicit Iterator(std::uint32_t value) : value_(value) {}
    std::uint32_t operator*() const { return value_; }
    // To the next larger value of the table; from the largest to largest + 1;
    // from a value outside the table (the end included) nowhere.
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return value_ == other.value_; }
    bool operator!=(const Iterator& other) const { return value_ != other.value_; }

   private:
    std::uint32_t value_;
  };

  // Value to name, built once from one text during static initialisation and
  // never changed afterwards, so it is read without a lock. "ErrorMask" shares
  // its value with "Error" and is not in it. Defined here so that it is ready
  // before any static object of a file that includes this header.
  static std::map<std::uint32_t, std::string> build_levels_table();
  static inline const std::map<std::uint32_t, std::string> log_levels_info_ = build_levels_table();

  Iterator begin() const;
  Iterator end() const;
  // The value's position, or end() when the table does not hold it.
  Iterator find(std::uint32_t value) const;

  // The table's name for the value, or "Unknown".
  static std::string to_string(Level level);
  // Exact, case-sensitive look-up of any table name; `out` is changed only on success.
  template <typename T>
  static bool from_string(const std::string& text, T& out);
  // The smallest mask that covers a single level; any other value unchanged.
  static MaskLevel get_mask(Level level);
  // 1 to 9 give ErrorMask .. Debug4Mask, FuncAll; anything else 0.
  static MaskLevel to_mask(std::uint64_t ordinal);
};

extern template bool VxLogLvl::from_string<VxLogLvl::Level>(const std::string&, VxLogLvl::Level&);
