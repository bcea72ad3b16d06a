#pragma once
// Wall-clock times as seconds since the epoch. Reentrant.

#include <ctime>
#include <string>

namespace velarion_common {

// Reads the beginning of `text` into `fields` with the stream time parser
// and `format`. False when a field or literal does not match, or when the
// text ends before the format does. What follows the format is not examined.
bool read_time_fields(const std::string& text, const char* format, std::tm& fields);

// Reads "YYYY-MM-DDTHH:MM:SS.000000Z" (the fraction must be literally
// ".000000Z"; what follows it is not examined) as local time without
// daylight saving time and stores the seconds since the epoch in `out`.
// False, with `out` unchanged, when the text does not read or mktime fails.
// Never logs.
bool get_epoch_time(const std::string& text, std::time_t& out);

// The current UTC calendar time read back as if it were local time (gmtime,
// then mktime): the current time shifted by the local offset from UTC.
// Never logs.
std::time_t get_currect_time_utc();

// The current time into `out`. time(2) is tried up to 5 times: each failure
// logs a Warning with the system's reason and waits one second; after the
// fifth an Error is logged and the result is false.
bool get_system_time(std::time_t& out);

namespace detail {
// get_system_time with its clock and its pause supplied by the caller;
// `reporter` opens the Error message.
bool get_system_time_using(std::time_t& out, std::time_t (*clock)(std::time_t*), void (*pause)(),
                           const char* reporter);
}  // namespace detail

}  // namespace velarion_common
