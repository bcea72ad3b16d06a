#include "records/archive_reader.h"

#include <limits>
#include <string>

namespace vx_wire {

namespace {

// What the classic locale counts as white space.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string bytes_left_text(std::size_t left) {
  return "the " + std::to_string(left) + " bytes left in the payload";
}

constexpr std::uint64_t max_of_unsigned_short = std::numeric_limits<unsigned short>::max();
constexpr std::uint64_t max_of_unsigned = std::numeric_limits<unsigned int>::max();
constexpr std::uint64_t max_of_size = std::numeric_limits<std::size_t>::max();

}  // namespace

archive_reader::archive_reader(std::string_view body)
    : begin_(body.data()), at_(body.data()), end_(body.data() + body.size()) {
  if (body.empty()) throw archive_error("empty payload");
  if (text() != "serialization::archive") throw archive_error("invalid signature");
  library_version_ = static_cast<unsigned>(unsigned_number(max_of_unsigned_short));
  if (library_version_ > library_version_limit) throw archive_error("unsupported version");
}

archive_reader archive_reader::at(std::size_t offset) const {
  archive_reader copy = *this;
  copy.at_ = begin_ + offset;
  return copy;
}

void archive_reader::stream_error() { throw archive_error("input stream error"); }

// As libstdc++'s num_get reads a number: white space, one sign, then decimal
// digits up to the first other character, whose value must not exceed
// `max_of(negative)`. False when the stream would fail.
template <class MaxOf>
bool archive_reader::read_number(MaxOf max_of, bool& negative, std::uint64_t& magnitude) {
  while (at_ != end_ && is_space(*at_)) ++at_;
  negative = false;
  if (at_ != end_ && (*at_ == '-' || *at_ == '+')) {
    negative = *at_ == '-';
    ++at_;
  }
  if (at_ == end_ || !is_digit(*at_)) return false;
  const std::uint64_t max = max_of(negative);
  std::uint64_t result = 0;
  for (; at_ != end_ && is_digit(*at_); ++at_) {
    const auto digit = static_cast<std::uint64_t>(*at_ - '0');
    if (result > max / 10) return false;
    result *= 10;
    if (result > max - digit) return false;
    result += digit;
  }
  magnitude = result;
  return true;
}

// An unsigned type whose largest value is `max`: a minus sign negates the
// value modulo max + 1.
std::uint64_t archive_reader::unsigned_number(std::uint64_t max) {
  bool negative = false;
  std::uint64_t magnitude = 0;
  if (!read_number([max](bool) { return max; }, negative, magnitude)) stream_error();
  return negative && magnitude != 0 ? max - magnitude + 1 : magnitude;
}

// As std::istream reads a bool without boolalpha: a long that must be 0 or 1.
bool archive_reader::flag() {
  bool negative = false;
  std::uint64_t magnitude = 0;
  const auto long_limit = [](bool negative_value) {
    return negative_value ? std::uint64_t{1} << 63 : static_cast<std::uint64_t>(std::numeric_limits<long>::max());
  };
  if (!read_number(long_limit, negative, magnitude)) stream_error();
  if (magnitude > 1 || (negative && magnitude == 1)) stream_error();
  return magnitude == 1;
}

std::size_t archive_reader::collection() {
  const std::uint64_t count = unsigned_number(max_of_size);
  if (count > bytes_left()) {
    throw archive_error("element count " + std::to_string(count) + " exceeds " + bytes_left_text(bytes_left()));
  }
  if (library_version_ > 3) (void)unsigned_number(max_of_unsigned);  // the item version
  return static_cast<std::size_t>(count);
}

std::string_view archive_reader::text() {
  const std::uint64_t length = unsigned_number(max_of_size);
  if (at_ != end_) ++at_;  // the separator, whatever it is
  if (length > bytes_left()) {
    throw archive_error("string length " + std::to_string(length) + " exceeds " + bytes_left_text(bytes_left()));
  }
  const std::string_view text(at_, static_cast<std::size_t>(length));
  at_ += length;
  return text;
}

bool archive_reader::object(archive_class type) {
  class_information& info = classes_[static_cast<std::size_t>(type)];
  if (!info.seen) {
    info.tracked = flag();
    (void)unsigned_number(max_of_unsigned);  // the class version: any is read alike
    info.seen = true;
  }
  if (!info.tracked) return true;
  const auto id = static_cast<std::uint32_t>(unsigned_number(max_of_unsigned));
  if (id < tracked_objects_) return false;
  ++tracked_objects_;
  return true;
}

void archive_reader::expect_end() {
  while (at_ != end_ && is_space(*at_)) ++at_;
  if (at_ != end_) {
    throw archive_error("unexpected data after the archive at byte " + std::to_string(offset()) + " of the payload");
  }
}

}  // namespace vx_wire
