// Every reply and payload of the project's corpora through both the Qt-free
// interpretation and the Qt-based oracle: the fuzzers' seed corpora, the
// reference peer's scenarios, and the request traces of awkward argument
// lists. The reply tests run through both as well (test_replies_differential).

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QChar>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/request_trace.h"
#include "diagnostics/message_log.h"
#include "peer/scenario.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/oracle/command_line.h"
#include "tests/oracle/differential.h"
#include "tests/oracle/traces.h"
#include "values/compact_json.h"
#include "values/number_text.h"
#include "values/unicode_properties.h"
#include "diagnostics/debug_quoting.h"

namespace {

namespace fs = std::filesystem;

// The source tree's root, set at build time, so the corpora are found wherever the test runs.
const fs::path source_dir = VX_TEST_SOURCE_DIR;

// A missing or unreadable file yields an empty string.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> files_in(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path());
  return files;
}

TEST(Differential, ReplyTextCorpus) {
  const auto seeds = files_in(source_dir / "tests/fuzz/corpus/fuzz_reply_text");
  // An empty directory, for instance from a wrong path, would otherwise let the test pass without
  // checking anything.
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& seed : seeds) {
    const std::string input = bytes_of(seed);
    const std::size_t split = input.find('\0');
    // Whatever follows the first NUL byte is the request; a seed without a NUL has an empty
    // request.
    const std::string request = split == std::string::npos ? std::string() : input.substr(split + 1);
    EXPECT_EQ(vx_differential::difference(vx_fuzz::reply_text(input), request, vxm_payloads()), "") << seed;
  }
}

TEST(Differential, PayloadCorpus) {
  const auto seeds = files_in(source_dir / "tests/fuzz/corpus/fuzz_payload");
  ASSERT_FALSE(seeds.empty());
  for (const fs::path& seed : seeds) {
    const std::string input = bytes_of(seed);
    const std::size_t line_end = input.find('\n');
    const std::string_view stream =
        line_end == std::string::npos ? std::string_view() : std::string_view(input).substr(line_end + 1);
    EXPECT_EQ(vx_differential::payload_difference(std::string_view(input).substr(0, line_end), stream, ""), "")
        << seed;
  }
}

TEST(Differential, PeerScenarios) {
  const auto scenarios = files_in(source_dir / "peer/scenarios");
  ASSERT_FALSE(scenarios.empty());
  for (const fs::path& file : scenarios) {
    const vx_peer::scenario scenario = vx_peer::load_scenario(file.string());
    for (const vx_peer::scenario_entry& entry : scenario.entries) {
      std::string stream;
      if (entry.payload) stream = entry.payload->header + entry.payload->body;
      // The request is the entry's match text followed by a fixed user and password, so masking
      // applies to every scenario.
      EXPECT_EQ(vx_differential::payload_difference(entry.reply, stream, entry.match + "admin:PWD_SEPARATE:secret"), "")
          << file << ": " << entry.reply;
    }
  }
}

// The request trace as each side writes it.
std::string qt_free_trace(const std::vector<std::string>& arguments) {
  vx_values::text_list list;
  for (const std::string& a : arguments) list.push_back(vx_values::from_utf8(a));
  std::string written;
  const vx_diagnostics::message_route route(
      [&](vx_diagnostics::message_type, std::string_view line) { written += line; });
  // The returned object is waited on before `written` is read.
  vx_cli::request_trace(route, vx_cli::masked_request(list)).wait();
  return written;
}

std::string oracle_trace(const std::vector<std::string>& arguments) {
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromUtf8(a.data(), static_cast<int>(a.size()));
  return vx_differential::oracle_messages([&] { qt_oracle::write_request_trace(qt_oracle::masked_request(list)); });
}

TEST(Differential, RequestTraces) {
  // The cases cover user and password repeated in the message, a user name holding the password,
  // escapes, text beyond the BMP, invalid UTF-8, control bytes with empty fields, and all fields
  // equal.
  const std::vector<std::vector<std::string>> cases = {
      {"h", "LIST", "admin", "secret"},
      {"h", "GET admin TASKS", "admin", "secret", "for admin", "secret again"},
      {"h", "M", "backupadmin", "backup", "backupadmin"},
      {"h", "quote \" backslash \\ tab \t line\n", "u", "p"},
      {"h", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\xa8 \xc2\xad \xef\xbb\xbf \xf0\x9f\x98\x80 \xf3\xa0\x80\x81", "\xc3\xa9", "p"},
      {"h", "invalid \xff \xc0\x80 \xed\xa0\x80 \xe2\x82", "u\xff", "p\xfe"},
      {"h", "\x01\x1b[0m\x7f", "", ""},
      {"h", "same", "same", "same", "same"},
  };
  for (const auto& arguments : cases) EXPECT_EQ(qt_free_trace(arguments), oracle_trace(arguments)) << arguments[1];
}

// The linear masking against the quadratic one it replaced: every request
// whose fields are short words over two letters (one of them ':', which the
// separators hold), and longer random ones of repeated letters.
TEST(Differential, MaskingOfEveryShortRequestAndOfLongRepetitiveOnes) {
  const auto compare = [](const std::vector<std::string>& arguments) {
    vx_values::text_list ours;
    QStringList theirs;
    for (const std::string& a : arguments) {
      ours.push_back(vx_values::from_utf8(a));
      theirs << QString::fromUtf8(a.data(), static_cast<int>(a.size()));
    }
    // The oracle reads past the end of the request when the user name spans
    // the place of an empty password; the sound trace has no counterpart.
    const vx_values::text request = vx_cli::compose_request(ours);
    // Where the password field starts: the message, the user name and the separator before it.
    const std::size_t password_at = ours[1].size() + ours[2].size() + std::strlen(":PWD_SEPARATE:");
    if (ours[3].empty() && !ours[2].empty()) {
      for (std::size_t at = request.find(ours[2]); at != vx_values::text::npos; at = request.find(ours[2], at + 1)) {
        if (at < password_at && at + ours[2].size() > password_at) return true;
      }
    }
    const std::string expected = qt_oracle::masked_request(theirs).toUtf8().toStdString();
    const std::string actual = vx_values::to_utf8(vx_cli::masked_request(ours));
    EXPECT_EQ(actual, expected) << arguments[1] << "|" << arguments[2] << "|" << arguments[3] << "|"
                                << (arguments.size() > 4 ? arguments[4] : "");
    // A skipped case returns true above, so the loops go on.
    return actual == expected;
  };
  for (const std::string letters : {"ab", "a:"}) {
    std::vector<std::string> words{""};
    // The words are built shortest first and stop at 15, which is every word of length 0 to 3 over
    // the two letters.
    for (std::size_t i = 0; i < words.size() && words.size() < 15; ++i) {
      for (const char c : letters) words.push_back(words[i] + c);
    }
    for (const std::string& message : words) {
      for (const std::string& user : words) {
        for (const std::string& password : words) {
          ASSERT_TRUE(compare({"h", message, user, password}));
          // The fifth argument is one of the first seven words, those of length 0 to 2.
          for (std::size_t a = 0; a < 7; ++a) ASSERT_TRUE(compare({"h", message, user, password, words[a]}));
        }
      }
    }
  }
  // A fixed seed gives the same random requests on every run.
  std::srand(27);
  const auto repeated = [](int longest) {
    std::string word;
    // The length is uniform from 0 to `longest`, and 'a' comes twice as often as 'b', which makes
    // long repeated runs.
    for (int n = std::rand() % (longest + 1); n > 0; --n) word += "aab"[std::rand() % 3];
    return word;
  };
  for (int i = 0; i < 20000; ++i) {
    ASSERT_TRUE(compare({"h", repeated(30), repeated(6), repeated(6), repeated(40), repeated(12)}));
  }
}

// Qt's own answers for every character and every short byte sequence: the
// tables and rules that the Qt-free code carries.

QString qt_text(const vx_values::text& t) {
  // Both QChar and char16_t are single UTF-16 units, so the units are taken over unchanged.
  return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<int>(t.size()));
}
vx_values::text units(const QString& q) { return vx_values::text(reinterpret_cast<const char16_t*>(q.utf16()), q.size()); }

TEST(Differential, CharacterPropertiesOfEveryCodePoint) {
  // Every code point, the surrogate range included.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(vx_values::is_printable(c), QChar::isPrint(static_cast<uint>(c))) << std::hex << c;
  }
  // Only BMP units, as these predicates take a single char16_t.
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    ASSERT_EQ(vx_values::is_space(unit), QChar::isSpace(static_cast<uint>(c))) << std::hex << c;
    ASSERT_EQ(vx_values::is_decimal_digit(unit), QChar::isDigit(static_cast<uint>(c))) << std::hex << c;
  }
}

TEST(Differential, QuotingOfEveryCodePoint) {
  // Runs of 64 code points, each run one trace.
  for (char32_t start = 0; start <= 0x10FFFF; start += 64) {
    vx_values::text run;
    for (char32_t c = start; c < start + 64 && c <= 0x10FFFF; ++c) {
      if (c < 0x10000) {
        run += static_cast<char16_t>(c);
      } else {
        // Code points above the BMP become surrogate pairs: 0x1F600 gives 0xD83D then 0xDE00.
        run += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        run += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
    QString theirs;
    // nospace() leaves out the separating blank, so only QDebug's quoting of the string remains.
    QDebug(&theirs).nospace() << qt_text(run);
    ASSERT_EQ(vx_diagnostics::quoted(run), units(theirs)) << std::hex << start;
  }
}

TEST(Differential, DecodingOfEveryShortByteSequence) {
  const auto check = [](const std::string& bytes) {
    ASSERT_EQ(vx_values::from_utf8(bytes), units(QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()))))
        << vx_differential::printable(bytes);
  };
  for (int a = 0; a < 256; ++a) {
    // All 65536 two-byte sequences.
    for (int b = 0; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
  }
  // Longer sequences: every lead byte with the bytes around the boundaries.
  const unsigned char around[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBB, 0xBF,
                                  0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  // Each of the 128 non-ASCII bytes leads a sequence of three bytes from the list, and also
  // follows an ASCII 'x' with two of them after it.
  for (int lead = 0x80; lead < 256; ++lead) {
    for (unsigned char b : around) {
      for (unsigned char c : around) {
        for (unsigned char d : around) {
          check({static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d)});
          check({'x', static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)});
        }
      }
    }
  }
}

TEST(Differential, IntegersWithEveryCharacterAroundThem) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    const auto unit = static_cast<char16_t>(c);
    for (const vx_values::text& digits :
         {vx_values::text{unit} + u"5", u"5" + vx_values::text{unit}, u"1" + vx_values::text{unit} + u"2",
          vx_values::text{unit}}) {
      bool ok = false;
      // QString::toInt gives 0 when it fails, so an empty result from parse_int must compare as 0
      // too.
      const int theirs = qt_text(digits).toInt(&ok);
      const auto ours = vx_values::parse_int(digits);
      ASSERT_EQ(ours.has_value(), ok) << std::hex << c;
      ASSERT_EQ(ours.value_or(0), theirs) << std::hex << c;
    }
  }
}

std::string qt_number(double d) {
  // QJsonDocument prints only arrays and objects, so the number is printed inside a one-element
  // array and the brackets are cut off: "[1.5]" gives "1.5".
  const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue::fromVariant(QVariant(d))}).toJson(QJsonDocument::Compact);
  return wrapped.mid(1, wrapped.size() - 2).toStdString();
}

TEST(Differential, NumbersAcrossTheRangeOfDoubles) {
  // Every power of two and of ten with its neighbours, and a spread of bit
  // patterns.
  std::vector<double> numbers;
  // From the smallest subnormal, 2^-1074, up to 2^1023.
  for (int e = -1074; e <= 1023; ++e) numbers.push_back(std::ldexp(1.0, e));
  for (int e = -323; e <= 308; ++e) numbers.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
  const std::size_t plain = numbers.size();
  // The bound is read before the loop, so neighbours are added only for the plain powers, not for
  // the numbers added here.
  for (std::size_t i = 0; i < plain; ++i) {
    numbers.push_back(std::nextafter(numbers[i], 0.0));
    numbers.push_back(std::nextafter(numbers[i], HUGE_VAL));
    numbers.push_back(numbers[i] * 3);
    numbers.push_back(numbers[i] / 7);
  }
  std::uint64_t bits = 0x9E3779B97F4A7C15ULL;
  for (int i = 0; i < 100000; ++i) {
    // Xorshift steps give arbitrary bit patterns, which can also be infinities or NaNs.
    bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    numbers.push_back(d);
  }
  for (const double d : numbers) {
    // Each number is checked negated as well.
    ASSERT_EQ(vx_values::json_number(d), qt_number(d)) << d;
    ASSERT_EQ(vx_values::json_number(-d), qt_number(-d)) << -d;
  }
}

}  // namespace
