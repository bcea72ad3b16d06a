#pragma once
// Text helpers over caller-owned character buffers of a given size.

#include <string>

namespace velarion_lsscsi {

// Copies src into dst (n bytes): through src's terminator when it lies
// within n bytes, else its first n - 1 bytes and a terminator. Nothing
// happens when n < 1.
void my_strcopy(char* dst, const char* src, int n);

// printf into buf (size bytes). Returns the number of characters written,
// at most size - 1 (never the would-be length), and 0 when size <= 1.
int scnpr(char* buf, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// The text up to the first terminator within max bytes, without white space
// at both ends and with each inner run of white space cut to its first
// character.
std::string trim_cstring(const char* buf, int max);

// Trims white space in place: at the end when trail, at the start when lead
// (moving the text to the start of buf). Returns the new length.
int trim_lead_trail(char* buf, int max, bool lead, bool trail);

}  // namespace velarion_lsscsi
