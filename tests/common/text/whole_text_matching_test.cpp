// The text checks match their expressions with a heap-backed engine. These
// tests hold its answers to those of the standard library's engine (which
// recurses per character, so it only sees short texts here) and run every
// check on megabyte texts in a thread with a 64 KB stack.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "base/name_checks.h"
#include "common/text/validators.h"

namespace {

// One check under test: its callable, the expression whose answers it must equal, accepted seed
// texts, and the pieces that mutations splice in.
struct Checked {
  const char* name;
  std::function<bool(const std::string&)> check;
  const char* expression;            // as ECMAScript reads it
  std::vector<std::string> seeds;    // accepted texts that are mutated
  std::vector<std::string> pieces;   // what mutations insert
};

// Built once on first use and shared by the tests below; index 2 is the URL check, which
// UrlAnswersAroundTheLongestHead relies on.
const std::vector<Checked>& checks() {
  static const std::vector<Checked> all{
      {"is_hostname", vx_utils_common::is_hostname,
       "^([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9])"
       "(\\.([a-zA-Z0-9]|[a-zA-Z0-9][a-zA-Z0-9\\-]{0,61}[a-zA-Z0-9]))*$",
       {"a", "backup-01.example.org", "a.b.c", "x1-2-3.Y", std::string(63, 'l') + ".b"},
       {"a", "Z", "9", "-", ".", "_", "a-b", "\n", " ", std::string(30, 'x')}},
      {"is_email", vx_utils_common::is_email, "^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,6}$",
       {"a@b.cd", "first.last+tag@mail.example.museum", "x_%-y@1.2.ab"},
       {"a", "Z", "9", ".", "@", "%", "+", "-", "_", "com", "abcdefg", " ", "\n"}},
      {"is_https_url_strict", vx_utils_common::is_https_url_strict,
       "(https://)?[a-zA-Z0-9@:%._\\-\\+~#?&//=]{2,256}\\.[a-z]{2,6}\\b([-a-zA-Z0-9@%._\\-\\//=]*)",
       {"https://example.com", "example.com/a/b=c", "https://u@h.example.org/p-1", "a.b.cd.ef"},
       {"https://", "http://", "a", "Z", ".", "com", "/", "-", "_", "?", "#", "=", ":", "9", "!", " ", "\n"}},
      {"is_https_ip_strict", [](const std::string& t) { return vx_utils_common::is_https_ip_strict(t); },
       "https://(([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])\\.){3}"
       "([0-9]|[1-9][0-9]|1[0-9][0-9]|2[0-4][0-9]|25[0-5])|"
       "https://((([0-9a-fA-F]){1,4})\\:){7}([0-9a-fA-F]){1,4}",
       {"https://192.0.2.1", "https://255.249.0.10", "https://1:22:333:4444:a:Bc:dEf:0"},
       {"1", "25", "255", "256", "0", "01", ".", ":", "ffff", "A", "g", "/", " "}},
      {"is_base64", vx_utils_common::is_base64, "^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$",
       {"", "TWFu", "TWE=", "TQ==", "a+/9TWFuTQ=="},
       {"A", "z", "0", "+", "/", "=", "==", "TWFu", "-", " ", "\n"}},
      {"is_bucket_name_allowed", velarion_common::is_bucket_name_allowed, "^[a-z0-9][a-z0-9-_]{2,61}[a-z0-9]$",
       {"abcd", "a-_9", "backups-2024", std::string(63, 'b')},
       {"a", "z", "0", "9", "-", "_", "A", ".", "/", ":", "^", std::string(20, 'b')}},
  };
  return all;
}

// A seed with up to three random edits: insert, replace or remove a piece.
std::string mutated(std::mt19937& random, const Checked& c) {
  // Uniform index from 0 to n - 1; n is never zero here, since every seed and piece list is
  // non-empty and text.size() + 1 is at least 1.
  const auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  std::string text = c.seeds[pick(c.seeds.size())];
  // Zero to three edits, so about a quarter of the texts are unchanged seeds that must be
  // accepted.
  for (std::size_t edits = pick(4); edits > 0; --edits) {
    const std::string& piece = c.pieces[pick(c.pieces.size())];
    const std::size_t at = pick(text.size() + 1);
    switch (pick(3)) {
      case 0: text.insert(at, piece); break;
      // Near the end of the text, replace removes only what remains, so the piece partly or wholly
      // appends.
      case 1: text.replace(at, piece.size(), piece); break;
      // Removes zero to two characters; erase stops at the end of the text.
      default: text.erase(at, pick(3)); break;
    }
  }
  return text;
}

TEST(CommonWholeTextMatching, AnswersEqualTheStandardEngineOnShortTexts) {
  // A fixed seed draws the same texts on every run, so a failure reproduces.
  std::mt19937 random(20240607);
  for (const auto& c : checks()) {
    const std::regex reference(c.expression);
    int accepted = 0, refused = 0;
    for (int i = 0; i < 20000; ++i) {
      const std::string text = mutated(random, c);
      const bool expected = std::regex_match(text, reference);
      (expected ? accepted : refused)++;
      // ASSERT stops at the first disagreement, so each run reports a single text that shows it.
      ASSERT_EQ(c.check(text), expected) << c.name << " \"" << text << '"';
    }
    // Both answers must have been exercised for the comparison to mean much.
    EXPECT_GT(accepted, 1000) << c.name;
    EXPECT_GT(refused, 1000) << c.name;
  }
}

// The URL check refuses early when the text beyond its first 271 characters
// holds anything but path characters; around that border (a host part can
// end with a non-path character at index 263) it must still agree with the
// expression.
TEST(CommonWholeTextMatching, UrlAnswersAroundTheLongestHead) {
  // checks()[2] holds the expression for is_https_url_strict.
  const std::regex reference(checks()[2].expression);
  // Host parts at the limits of the expression: 254 and 256 characters, with 2- and 6-letter
  // top-level names, with and without the scheme, plus one short head.
  const std::string heads[] = {"https://" + std::string(254, 'h') + ".ab", std::string(256, 'h') + ".abcdef",
                               "https://" + std::string(256, 'h') + ".abcdef", "a.com"};
  for (const auto& head : heads) {
    for (const std::size_t tail : {0, 1, 2, 5, 9, 17, 33}) {
      for (const char odd : {'!', '?', '#', 'a'}) {
        // The odd character lands at every index from 255 to 289, crossing the borders at 263 and
        // 271; indexes past the end leave the text unchanged.
        for (std::size_t at = 255; at < 290; ++at) {
          std::string text = head + std::string(tail, '/');
          if (at < text.size()) text[at] = odd;
          ASSERT_EQ(vx_utils_common::is_https_url_strict(text), std::regex_match(text, reference))
              << text.size() << " characters, '" << odd << "' at " << at;
        }
      }
    }
  }
}

// std::regex overflowed the stack on a host name of 20,001 characters.
TEST(CommonWholeTextMatching, LongHostNameNoLongerCrashes) {
  // Grows to 20,001 characters, which is 10,001 one-letter labels; the trailing hyphen makes the
  // last label invalid.
  std::string name = "a";
  while (name.size() < 20001) name += ".a";
  EXPECT_TRUE(vx_utils_common::is_hostname(name));
  EXPECT_FALSE(vx_utils_common::is_hostname(name + "-"));
}

// One check run in the small-stack thread; answer starts at -2, so a check that never ran fails
// both branches of the final loop.
struct Megabyte {
  const char* name;
  // The lambdas capture local texts by reference, which stay valid because the thread is joined
  // within the test.
  std::function<bool()> check;
  int expected;  // 0 or 1; -1 where the engine may give up (then it refuses)
  int answer = -2;
};

// Thread entry point: the argument is the cases vector, written only by this thread and read after
// the join.
void* run_checks(void* argument) {
  for (auto& m : *static_cast<std::vector<Megabyte>*>(argument)) m.answer = m.check() ? 1 : 0;
  return nullptr;
}

// Appends piece until the text reaches at least size characters, so it may overshoot by up to one
// piece less a character; the reserve covers that.
std::string repeated(const std::string& piece, std::size_t size) {
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() < size) text += piece;
  return text;
}

TEST(CommonWholeTextMatching, EveryCheckAnswersOnAMegabyteWithA64KStack) {
  constexpr std::size_t mb = 1 << 20;
  // A valid host name of about a megabyte, made of alternating labels and dots; its row expects
  // -1.
  const std::string labels = repeated("a.", mb) + "a";
  const std::string letters(mb, 'a');
  const std::string digits(mb, '7');
  // 250 copies of ".ab" give many places where the host part could end before the megabyte of
  // letters that follows.
  const std::string url_hosts = "https://" + repeated(".ab", 250);
  using namespace vx_utils_common;
  std::vector<Megabyte> cases{
      {"is_hostname labels", [&] { return is_hostname(labels); }, -1},
      {"is_hostname one label", [&] { return is_hostname(letters); }, 0},
      {"is_hostname hyphens", [&] { return is_hostname("a" + std::string(mb, '-') + "a"); }, 0},
      {"is_ip_address", [&] { return is_ip_address(repeated("1.", mb)); }, 0},
      {"is_email", [&] { return is_email(letters + "@example.com"); }, 1},
      {"is_email dots", [&] { return is_email("a@" + repeated("a.", mb) + "1"); }, 0},
      {"is_https_url_strict", [&] { return is_https_url_strict("example.com/" + letters); }, 1},
      {"is_https_url_strict splits", [&] { return is_https_url_strict(url_hosts + letters + "!"); }, 0},
      {"is_https_url_strict splits then path", [&] { return is_https_url_strict(url_hosts + letters); }, 1},
      {"is_https_ip_strict", [&] { return is_https_ip_strict("https://1.1.1.1" + digits); }, 0},
      {"is_base64", [&] { return is_base64(std::string(mb, 'A')); }, 1},
      {"is_base64 padded", [&] { return is_base64(std::string(mb - 2, 'A') + "=="); }, 1},
      {"is_base64 odd", [&] { return is_base64(std::string(mb + 1, 'A')); }, 0},
      {"is_bucket_name_allowed", [&] { return velarion_common::is_bucket_name_allowed(letters); }, 0},
      {"is_valid_uuid", [&] { return is_valid_uuid(letters); }, 0},
      {"is_time", [&] { return is_time(digits); }, 0},
      {"is_uint", [&] { return is_uint(digits); }, 0},
      {"is_uint wide", [&] { return is_uint(std::wstring(mb, L'7')); }, 0},
      {"string_to_uint", [&] {
         std::uint32_t out = 0;
         return string_to_uint(digits, out);
       }, 0},
  };

  // The worker gets a 64 KB stack, so any matcher whose depth grows with the text would overflow
  // it on these inputs.
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 64 * 1024), 0);
  pthread_t thread;
  // cases outlives the thread because the join comes before the vector is read or destroyed.
  ASSERT_EQ(pthread_create(&thread, &attributes, run_checks, &cases), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);

  for (const auto& c : cases) {
    // Rows with -1 only require that the check answered at all, since a check that gives up
    // refuses.
    if (c.expected < 0)
      EXPECT_TRUE(c.answer == 0 || c.answer == 1) << c.name;
    else
      EXPECT_EQ(c.answer, c.expected) << c.name;
  }
}

}  // namespace
