#include "values/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "values/compact_json.h"

namespace vx_values {

namespace {

// Bytes of a string that compact JSON copies as they are: printable ASCII
// but for the quote and the backslash (U+007F included).
constexpr std::array<bool, 256> make_plain_table() {
  std::array<bool, 256> plain{};
  for (unsigned c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}
constexpr std::array<bool, 256> plain = make_plain_table();

// How many input bytes one pass of encode_utf8 takes on: its output (at most
// six bytes for each input byte, and a sequence that runs past the end) must
// fit the buffer.
constexpr std::size_t step_bytes = 8 * 1024;
constexpr std::size_t room_for_step(std::size_t bytes) { return 6 * bytes + 8; }

char* escape_ascii(char* o, unsigned char c) {
  *o++ = '\\';
  switch (c) {
    case '"': *o++ = '"'; break;
    case '\\': *o++ = '\\'; break;
    case '\b': *o++ = 'b'; break;
    case '\f': *o++ = 'f'; break;
    case '\n': *o++ = 'n'; break;
    case '\r': *o++ = 'r'; break;
    case '\t': *o++ = 't'; break;
    default:
      *o++ = 'u';
      *o++ = '0';
      *o++ = '0';
      *o++ = "0123456789abcdef"[c >> 4];
      *o++ = "0123456789abcdef"[c & 0xF];
  }
  return o;
}

bool starts_with_byte_order_mark(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

void append_to_string(void* context, std::string_view piece) { static_cast<std::string*>(context)->append(piece); }

}  // namespace

json_writer::json_writer(sink to, void* context)
    : to_(to), context_(context), buffer_(new char[capacity]) {}

json_writer::json_writer(std::string& out) : json_writer(append_to_string, &out) {}

json_writer::~json_writer() { flush(); }

void json_writer::flush() {
  if (at_ == 0) return;
  const std::size_t n = at_;
  at_ = 0;
  to_(context_, std::string_view(buffer_.get(), n));
}

void json_writer::raw(std::string_view text) {
  while (!text.empty()) {
    if (at_ == capacity) flush();
    const std::size_t n = std::min(text.size(), capacity - at_);
    std::memcpy(buffer_.get() + at_, text.data(), n);
    at_ += n;
    text.remove_prefix(n);
  }
}

void json_writer::number(long long n) {
  make_room(24);
  at_ = static_cast<std::size_t>(std::to_chars(buffer_.get() + at_, buffer_.get() + capacity, n).ptr - buffer_.get());
}

void json_writer::unsigned_number(unsigned long long n) {
  make_room(24);
  at_ = static_cast<std::size_t>(std::to_chars(buffer_.get() + at_, buffer_.get() + capacity, n).ptr - buffer_.get());
}

void json_writer::text_string(text_view units) { raw(compact_json(value(text(units)))); }

void json_writer::utf8_string(std::string_view bytes) {
  raw('"');
  utf8_content(bytes);
  raw('"');
}

void json_writer::utf8_content(std::string_view bytes, bool opens_text) {
  std::size_t at = opens_text && starts_with_byte_order_mark(bytes) ? 3 : 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.size(), at + step_bytes);
    make_room(room_for_step(end - at));
    at = encode_utf8(bytes, at, end, true);
  }
}

std::size_t json_writer::encode_utf8(std::string_view bytes, std::size_t at, std::size_t end, bool final) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  char* o = buffer_.get() + at_;
  while (at < end) {
    const unsigned char lead = s[at];
    if (plain[lead]) {
      *o++ = static_cast<char>(lead);
      ++at;
      continue;
    }
    if (lead < 0x80) {
      o = escape_ascii(o, lead);
      ++at;
      continue;
    }
    // The rules of from_utf8(): a well-formed sequence is copied as it is,
    // anything else is one U+FFFD per byte.
    bool well_formed = false;
    std::size_t length = 1;
    if (lead >= 0xC2 && lead < 0xF5) {
      length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      std::size_t present = 1;
      while (present < length && at + present < n && (s[at + present] & 0xC0) == 0x80) ++present;
      if (present < length) {
        // Cut short by the end of the bytes so far: the next piece may
        // complete it.
        if (!final && at + present == n) break;
      } else {
        char32_t code = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (s[at + i] & 0x3F);
        static constexpr char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        well_formed = code >= minimum[length] && (code < 0xD800 || code > 0xDFFF) && code <= 0x10FFFF;
      }
    }
    if (well_formed) {
      std::memcpy(o, s + at, length);
      o += length;
      at += length;
    } else {
      *o++ = static_cast<char>(0xEF);
      *o++ = static_cast<char>(0xBF);
      *o++ = static_cast<char>(0xBD);
      ++at;
    }
  }
  at_ = static_cast<std::size_t>(o - buffer_.get());
  return at;
}

json_writer::string_in_pieces::string_in_pieces(json_writer& out) : out_(out) { pending_.reserve(capacity); }

json_writer::string_in_pieces::~string_in_pieces() = default;

void json_writer::string_in_pieces::append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t n = std::min(bytes.size(), capacity - pending_.size());
    pending_.append(bytes.data(), n);
    bytes.remove_prefix(n);
    if (pending_.size() == capacity) encode(false);
  }
}

void json_writer::string_in_pieces::encode(bool final) {
  std::size_t at = 0;
  if (!started_) {
    started_ = true;
    // Only a mark that opens the whole text is a byte order mark; the first
    // encoding sees at least its first three bytes or all of them.
    if (starts_with_byte_order_mark(pending_)) at = 3;
  }
  if (at < pending_.size() && !opened_) {
    out_.raw('"');
    opened_ = true;
  }
  while (at < pending_.size()) {
    const std::size_t end = std::min(pending_.size(), at + step_bytes);
    out_.make_room(room_for_step(end - at));
    const std::size_t next = out_.encode_utf8(pending_, at, end, final);
    if (next == at) break;  // only the start of a sequence is left
    at = next;
  }
  pending_.erase(0, at);
}

void json_writer::string_in_pieces::finish(std::string_view empty) {
  if (finished_) return;
  finished_ = true;
  encode(true);
  if (opened_) {
    out_.raw('"');
  } else {
    out_.raw(empty);
  }
}

}  // namespace vx_values
