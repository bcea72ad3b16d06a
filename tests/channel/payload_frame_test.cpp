// The payload frame: the header, the writer and the reader on one format, the
// in-place reading of every payload type, and the error paths (byte surgery
// on valid archives, hostile counts and lengths) grouped at the end, each
// held against the client's former decoding (the archive oracle).

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/error.hpp>

#include "channel/payload_framing.h"
#include "tests/channel/payload_archives.h"
#include "tests/oracle/payload_decoding.h"

namespace {

using vx_channel::parse_payload_header;
using vx_wire::archive_reader;
using vx_wire::payload_kind;
using namespace vx_test;

// Comparable views of the payload types.
template <class T>
const T& comparable(const T& value) {
  return value;
}
text_list comparable(const catalogue& paths) {
  text_list out;
  for (const auto& p : paths) out.push_back(p.path);
  return out;
}
std::vector<text_list> comparable(const device_list& devices) {
  std::vector<text_list> out;
  for (const auto& d : devices) out.push_back(fields(d));
  return out;
}
std::vector<std::pair<text_list, std::map<std::string, text_list>>> comparable(const changer_list& changers) {
  std::vector<std::pair<text_list, std::map<std::string, text_list>>> out;
  for (const auto& c : changers) {
    std::map<std::string, text_list> drives;
    for (const auto& [key, drive] : c.Get_drives()) drives[key] = fields(drive);
    out.emplace_back(fields(c.Get_medium()), drives);
  }
  return out;
}

// A representative value of each payload type, with the awkward texts a
// server may send: blanks, separators, an empty text, bytes beyond ASCII.
template <class T>
T sample();
template <>
ptree sample<ptree>() {
  ptree tree;
  tree.put("Files.file 1.size", "12");
  tree.put("Files.file 1.name", "a b\nc");
  tree.add_child("Files.list", ptree()).push_back({"", ptree("x")});
  tree.get_child("Files.list").push_back({"", ptree("")});
  tree.put("Summary", "\xc3\xa9t\xc3\xa9");
  return tree;
}
template <>
text_list sample<text_list>() {
  return {"first", "", "with blanks  ", "two\nlines", ":SEPARATE:"};
}
template <>
std::string sample<std::string>() {
  return "line one\n\x1b[1mline two\x1b[0m\n  \n";
}
template <>
text_pair_list sample<text_pair_list>() {
  return {{"endpoint", "https://example.invalid"}, {"", "empty key"}, {"region", ""}};
}
template <>
catalogue sample<catalogue>() {
  return {{"/", 0}, {"/home/a b", 0}, {"/tmp/\xc3\xa9", 0}};
}
template <>
device_list sample<device_list>() {
  return {device("0"), vx_lsscsi(), device("2")};
}
template <>
changer_list sample<changer_list>() {
  changer_list changers(3);
  changers[0].Get_medium() = device("0");
  changers[0].Get_drives()["1"] = device("1");
  changers[0].Get_drives()["2"] = device("2");
  changers[2].Get_drives()[""] = vx_lsscsi();
  return changers;
}

template <class T>
class PayloadsRoundTrip : public ::testing::Test {};
using payload_types = ::testing::Types<ptree, text_list, std::string, text_pair_list, catalogue,
                                       device_list, changer_list>;
struct payload_type_names {
  template <class T>
  static std::string GetName(int) {
    if (std::is_same_v<T, ptree>) return "property_tree";
    if (std::is_same_v<T, text_list>) return "list_of_texts";
    if (std::is_same_v<T, std::string>) return "text";
    if (std::is_same_v<T, text_pair_list>) return "list_of_text_pairs";
    if (std::is_same_v<T, catalogue>) return "catalogue";
    if (std::is_same_v<T, device_list>) return "devices";
    return "changers";
  }
};
TYPED_TEST_SUITE(PayloadsRoundTrip, payload_types, payload_type_names);

TYPED_TEST(PayloadsRoundTrip, ServerArchivesReadBackToTheSameValue) {
  for (const TypeParam& value : {sample<TypeParam>(), TypeParam{}}) {
    const std::string body = write_archive(value);
    EXPECT_NO_THROW(vx_wire::validate_payload(kind_of_type<TypeParam>(), body)) << body;
    EXPECT_EQ(comparable(read_back<TypeParam>(body)), comparable(value)) << body;
  }
}

TYPED_TEST(PayloadsRoundTrip, ArchiveWithoutItsFinalNewlineReads) {
  std::string body = write_archive(sample<TypeParam>());
  body.pop_back();
  EXPECT_EQ(comparable(read_back<TypeParam>(body)), comparable(sample<TypeParam>()));
}

// A member that received nothing reads as the archive of an empty value.
TYPED_TEST(PayloadsRoundTrip, TheEmptyArchiveIsTheServersEmptyValue) {
  EXPECT_EQ(vx_wire::empty_archive(kind_of_type<TypeParam>()), write_archive(TypeParam{}));
}

// Writer and reader share one format: the header announces the body that
// follows it, and the frame reads back to the value written.
TYPED_TEST(PayloadsRoundTrip, FramesReadBackThroughTheClientsReader) {
  const vx_channel::payload_frame frame = vx_channel::frame_payload(sample<TypeParam>());
  ASSERT_EQ(frame.header.size(), vx_channel::payload_header_bytes);
  EXPECT_EQ(vx_channel::read_payload_header(frame.header).length, frame.body.size());
  EXPECT_FALSE(vx_channel::unframe_payload(frame.header, frame.body, kind_of_type<TypeParam>()));
  EXPECT_EQ(comparable(read_back<TypeParam>(frame.body)), comparable(sample<TypeParam>()));
}

TEST(PayloadsFrame, HeaderIsTheLengthInHexRightAligned) {
  EXPECT_EQ(vx_channel::frame_header(0), "       0");
  EXPECT_EQ(vx_channel::frame_header(26), "      1a");
  EXPECT_EQ(vx_channel::frame_header(0xffffffff), "ffffffff");
  for (const std::size_t size : {std::size_t{1}, std::size_t{4096}, vx_channel::max_payload_bytes}) {
    EXPECT_EQ(parse_payload_header(vx_channel::frame_header(size)), size);
  }
}

// The body is exactly the announced bytes: what follows them (the next bytes
// of a stream) is never read.
TEST(PayloadsReading, ReadsNothingBeyondTheAnnouncedLength) {
  const std::string body = write_archive(sample<text_list>());
  const std::string buffer = body + "5 extra 0 9 trailing";
  EXPECT_FALSE(vx_channel::unframe_payload(vx_channel::frame_header(body.size()), buffer, payload_kind::texts));
  EXPECT_TRUE(vx_channel::unframe_payload(vx_channel::frame_header(buffer.size()), buffer, payload_kind::texts));
}

TEST(PayloadsReading, OlderArchiveLibraryVersionsRead) {
  for (const char* version : {"19", "18", "17", "10", "4", "3"}) {
    std::string body = write_archive(sample<text_list>());
    body.replace(body.find(" 19 "), 4, std::string(" ") + version + " ");
    // Archives before version 4 carry no item version after a count.
    if (std::string(version) == "3") body.replace(body.find(" 5 0 "), 5, " 5 ");
    EXPECT_EQ(read_back<text_list>(body), sample<text_list>()) << version;
  }
}

TEST(PayloadsReading, TreeAtTheDepthLimitReads) {
  const unsigned levels = archive_reader::max_tree_depth - 1;
  const ptree tree = read_back<ptree>(nested_tree_archive(levels));
  unsigned depth = 0;
  for (const ptree* node = &tree; !node->empty(); node = &node->front().second) ++depth;
  EXPECT_EQ(depth, levels);
}

// Numbers are read as a stream reads them into their types: a sign, leading
// zeros, a minus that wraps an unsigned value around, a flag of 0 or 1.
TEST(PayloadsReading, NumbersAreReadAsTheStreamReadsThem) {
  const std::string header = "22 serialization::archive 19 ";
  const struct {
    std::string body;
    text_list texts;
  } lists[] = {
      {header + "0 0 +2 00 0001 a 1 b", {"a", "b"}},
      {header + "-0 +0 1 0 1xy", {"y"}},  // any byte separates a length from its text
      {header + "\t0\n0\v1\f0\r1 z", {"z"}},
  };
  for (const auto& c : lists) {
    EXPECT_EQ(read_back<text_list>(c.body), c.texts) << c.body;
    text_list oracle;
    archive_oracle::decode_payload(c.body.data(), c.body.size(), oracle);
    EXPECT_EQ(oracle, c.texts) << c.body;
  }
  const struct {
    std::string body;
    std::string text;
  } texts[] = {
      {header + "-0 ", ""},
      {"22 serialization::archive -65517 2 hi", "hi"},  // 19, modulo 65536
      {header + "0", ""},                                // a last empty text needs no separator
  };
  for (const auto& c : texts) {
    EXPECT_EQ(read_back<std::string>(c.body), c.text) << c.body;
    std::string oracle;
    archive_oracle::decode_payload(c.body.data(), c.body.size(), oracle);
    EXPECT_EQ(oracle, c.text) << c.body;
  }
}

// An archive may say that a type is tracked: each object then carries an id,
// and an id of an object read before leaves the new one as constructed.
TEST(PayloadsReading, TrackedObjectsThatReferToEarlierOnesStayAsConstructed) {
  const std::string header = "22 serialization::archive 19 ";
  // Devices tracked: ids 0 and 1 are new, the third refers to object 0.
  const std::string devices = header + "0 0 3 0 1 0 0 " + "1 a 1 b 1 c 1 d 1 e 1 f 1 g 1 h " + "1 " +
                              "1 i 1 j 1 k 1 l 1 m 1 n 1 o 1 p " + "0";
  const device_list read = read_back<device_list>(devices);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(fields(read[0]), (text_list{"a", "b", "c", "d", "e", "f", "g", "h"}));
  EXPECT_EQ(fields(read[1]), (text_list{"i", "j", "k", "l", "m", "n", "o", "p"}));
  EXPECT_EQ(fields(read[2]), fields(vx_lsscsi()));
  device_list oracle;
  archive_oracle::decode_payload(devices.data(), devices.size(), oracle);
  EXPECT_EQ(comparable(read), comparable(oracle));
  // A tracked list carries its own id.
  EXPECT_EQ(read_back<text_list>(header + "1 0 0 2 0 1 a 1 b"), (text_list{"a", "b"}));
}

TEST(PayloadsHeader, ReadsHexadecimalDigitsAfterWhiteSpace) {
  struct row {
    std::string header;
    std::optional<std::size_t> length;
  };
  const std::vector<row> rows = {
      {"      1a", 26},           // right-aligned, as a stream with width 8 writes it
      {"0000001a", 26},           // zero-padded
      {"1a      ", 26},           // followed by blanks
      {"0000001A", 26},           // upper case
      {"00AbCdEf", 0xabcdef},     // mixed case
      {"\t\n   1a ", 26},         // any white space before
      {"ffffffff", 0xffffffff},   // the largest 8-digit length (the caller bounds it)
      {"00000000", 0},
      {"1a2g3   ", 0x1a2},        // up to the first other character
      {"        ", std::nullopt}, // eight spaces
      {"zzzzzzzz", std::nullopt},
      {"  g1    ", std::nullopt},
      {std::string(8, '\0'), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(parse_payload_header(r.header), r.length) << '"' << r.header << '"';
  }
}

// A sign and a "0x" prefix are read as the stream reads them; a negative
// length wraps around to a huge one, which the limit refuses.
TEST(PayloadsHeader, ReadsSignsAndPrefixesAsAStreamDoes) {
  EXPECT_EQ(parse_payload_header("0x1a    "), 26u);
  EXPECT_EQ(parse_payload_header("+1a     "), 26u);
  EXPECT_EQ(parse_payload_header("0x      "), std::nullopt);
  EXPECT_GT(*parse_payload_header("-1      "), vx_channel::max_payload_bytes);
}

TEST(PayloadsHeader, TheLimitAllowsAGibibyte) {
  EXPECT_GE(vx_channel::max_payload_bytes, std::size_t{1} << 30);
  EXPECT_GT(*parse_payload_header("40000001"), vx_channel::max_payload_bytes);
}

// ---------------------------------------------------------------------------
// Error paths. Every refusal is an archive_error whose text says what was
// wrong, the very text the client's former decoding gave for the same body.

const std::map<std::string, payload_kind>& kinds() {
  static const std::map<std::string, payload_kind> all = {
      {"property tree", payload_kind::tree},   {"list of texts", payload_kind::texts},
      {"text", payload_kind::text},            {"text pairs", payload_kind::text_pairs},
      {"catalogue", payload_kind::paths},      {"devices", payload_kind::devices},
      {"changers", payload_kind::changers},
  };
  return all;
}

// The refusal's text, or "read".
std::string failure_of(payload_kind kind, const std::string& body) {
  try {
    vx_wire::validate_payload(kind, body);
    return "read";
  } catch (const vx_wire::archive_error& e) {
    return e.what();
  }
}

// What the former decoding said of the same body, or "read".
std::string oracle_failure_of(payload_kind kind, const std::string& body) {
  const auto decode = [&](auto value) {
    try {
      archive_oracle::decode_payload(body.data(), body.size(), value);
      return std::string("read");
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  switch (kind) {
    case payload_kind::tree: return decode(ptree());
    case payload_kind::texts: return decode(text_list());
    case payload_kind::text: return decode(std::string());
    case payload_kind::text_pairs: return decode(text_pair_list());
    case payload_kind::paths: return decode(catalogue());
    case payload_kind::devices: return decode(device_list());
    case payload_kind::changers: return decode(changer_list());
  }
  return "?";
}

const std::map<std::string, std::string>& sample_archives() {
  static const std::map<std::string, std::string> all = {
      {"property tree", write_archive(sample<ptree>())},
      {"list of texts", write_archive(sample<text_list>())},
      {"text", write_archive(sample<std::string>())},
      {"text pairs", write_archive(sample<text_pair_list>())},
      {"catalogue", write_archive(sample<catalogue>())},
      {"devices", write_archive(sample<device_list>())},
      {"changers", write_archive(sample<changer_list>())},
  };
  return all;
}

struct failure_row {
  const char* name;
  const char* type;
  std::string body;
  const char* message;  // a part of the refusal's text
  bool hostile = false;  // would make Boost's own loaders exhaust memory or stack
};

const std::string header = "22 serialization::archive 19 ";

std::vector<failure_row> failure_table() {
  const std::string texts = sample_archives().at("list of texts");
  const std::string text = sample_archives().at("text");
  auto with = [&](std::string body, const std::string& from, const std::string& to) {
    body.replace(body.find(from), from.size(), to);
    return body;
  };
  return {
      {"zero-length body", "catalogue", "", "empty payload"},
      {"only white space", "text", " \n", "input stream error"},
      {"not an archive", "text", "hello world", "input stream error"},
      {"wrong signature", "list of texts", with(texts, "archive", "archivE"), "invalid signature"},
      {"library version 20", "list of texts", with(texts, " 19 ", " 20 "), "unsupported version"},
      {"library version 20, text", "text", with(text, " 19 ", " 20 "), "unsupported version"},
      {"count one too high", "list of texts", with(texts, " 5 0 ", " 6 0 "), "input stream error"},
      {"count one too low", "list of texts", with(texts, " 5 0 ", " 4 0 "),
       "unexpected data after the archive"},
      {"text one byte longer than the body", "text", header + "6 hello",
       "string length 6 exceeds the 5 bytes left"},
      {"text one byte shorter", "text", header + "4 hello\n", "unexpected data after the archive"},
      {"length not a number", "list of texts", with(texts, "5 first", "x first"),
       "input stream error"},
      {"negative count", "list of texts", with(texts, " 5 0 ", " -1 0 "), "element count"},
      {"count beyond 64 bits", "list of texts", with(texts, " 5 0 ", " 99999999999999999999 0 "),
       "input stream error"},
      {"tracking flag of 2", "list of texts", header + "2 0 0 0", "input stream error"},
      {"huge element count", "list of texts", header + "0 0 100000000 0 1 a 1 b",
       "element count 100000000 exceeds the 10 bytes left", true},
      {"huge count of text pairs", "text pairs", header + "0 0 4000000000 0 0 0 1 a 1 b",
       "element count 4000000000 exceeds", true},
      {"huge count of paths", "catalogue", header + "0 0 100000000 0 0 0 2 /a", "element count",
       true},
      {"huge count of devices", "devices", header + "0 0 100000000 0 0 0 1 -", "element count",
       true},
      {"huge count of drives", "changers",
       header + "0 0 1 0 0 0 0 0 1 - 1 - 1 - 1 - 1 - 1 - 1 - 1 - 0 0 100000000 0",
       "element count", true},
      {"huge count of tree children", "property tree", header + "0 0 100000000 0 0 0 1 a",
       "element count", true},
      {"count as large as a body of padding", "changers",
       header + "0 0 1000000 0 0 0 0 0 1 -" + std::string(1000000, ' '), "input stream error",
       true},
      {"huge string length", "text", header + "3000000000 abc",
       "string length 3000000000 exceeds the 3 bytes left", true},
      {"huge signature length", "text", "3000000000 serialization::archive 19 0 ",
       "string length 3000000000", true},
      {"huge tree key length", "property tree", header + "0 0 1 0 0 0 3000000000 a 0 0 0 0",
       "string length", true},
      {"huge device field length", "devices", header + "0 0 1 0 0 0 4000000000 [0:0:0:0]",
       "string length", true},
      {"string length beyond 64 bits", "text", header + "18446744073709551616 abc",
       "input stream error"},
      {"tree one level too deep", "property tree", nested_tree_archive(archive_reader::max_tree_depth),
       "property tree nested deeper than", true},
      {"tree a million levels deep", "property tree", nested_tree_archive(1000000),
       "property tree nested deeper than", true},
  };
}

TEST(PayloadsFailure, DamagedAndHostileBodiesFailWithTheFormerText) {
  for (const auto& row : failure_table()) {
    const payload_kind kind = kinds().at(row.type);
    const std::string text = failure_of(kind, row.body);
    EXPECT_NE(text.find(row.message), std::string::npos)
        << row.name << ": got \"" << text << "\", want \"" << row.message << '"';
    EXPECT_EQ(text, oracle_failure_of(kind, row.body)) << row.name;
  }
}

TEST(PayloadsFailure, EveryBodyCutShortFails) {
  for (const auto& [type, body] : sample_archives()) {
    const std::size_t last = body.find_last_not_of(" \n");
    for (std::size_t cut = 0; cut <= last; ++cut) {
      const std::string cut_body = body.substr(0, cut);
      const std::string text = failure_of(kinds().at(type), cut_body);
      EXPECT_NE(text, "read") << type << " cut to " << cut << " of " << body.size();
      EXPECT_EQ(text, oracle_failure_of(kinds().at(type), cut_body)) << type << " cut to " << cut;
    }
  }
}

TEST(PayloadsFailure, ArchiveOfAnotherPayloadTypeFails) {
  for (const auto& [written, body] : sample_archives()) {
    for (const auto& [read_as, kind] : kinds()) {
      if (written == read_as) continue;
      EXPECT_NE(failure_of(kind, body), "read") << written << " read as " << read_as;
      EXPECT_EQ(failure_of(kind, body), oracle_failure_of(kind, body)) << written << " read as " << read_as;
    }
  }
}

// Each byte replaced by characters that change the meaning of a token: the
// reader accepts and refuses exactly what the former decoding did.
TEST(PayloadsFailure, CorruptingAnyByteIsJudgedAsBefore) {
  for (const auto& [type, body] : sample_archives()) {
    for (std::size_t i = 0; i < body.size(); ++i) {
      for (const char replacement : {'9', ' ', 'x', '\0', '1', '-'}) {
        std::string damaged = body;
        damaged[i] = replacement;
        EXPECT_EQ(failure_of(kinds().at(type), damaged), oracle_failure_of(kinds().at(type), damaged))
            << type << " byte " << i << " as '" << replacement << "'";
      }
    }
  }
}

// The hostile bodies in a child whose address space may grow by 256 MiB
// only: Boost's own loaders would need gigabytes for them before failing.
TEST(PayloadsFailure, HostileBodiesFailWithinBoundedMemory) {
  constexpr std::size_t headroom = std::size_t{256} << 20;

  // The limit leaves room for honest work: a 5 MB catalogue reads.
  catalogue big(100000, serialized_path{std::string(40, 'p'), 0});
  const std::string big_body = write_archive(big);
  EXPECT_EQ(run_with_memory_headroom(headroom, [&] { vx_wire::validate_payload(payload_kind::paths, big_body); }),
            child_outcome::returned);

  for (const auto& row : failure_table()) {
    if (!row.hostile) continue;
    const auto outcome = run_with_memory_headroom(
        headroom, [&] { vx_wire::validate_payload(kinds().at(row.type), row.body); });
    EXPECT_EQ(outcome, child_outcome::refused) << row.name;
  }
}

// The frame as the client reads it: header, limit, body length and the check
// of the body in one function; byte surgery on a real frame.
TEST(PayloadsFraming, HeaderBodyAndDecodingFailuresAreTold) {
  namespace errc = boost::system::errc;
  const vx_channel::payload_frame frame = vx_channel::frame_payload(catalogue{{"/", 0}, {"/a", 0}});
  const std::string& body = frame.body;
  const std::string& header = frame.header;
  const std::string short_header = vx_channel::frame_header(body.size() - 5);

  EXPECT_FALSE(vx_channel::unframe_payload(header, body, payload_kind::paths));

  std::string corrupted = body;
  corrupted[corrupted.find("archive")] = '#';
  const struct {
    const char* name;
    std::string header;
    std::string body;
    boost::system::error_code error;
    const char* diagnostic;
  } cases[] = {
      {"header of blanks", "        ", body, make_error_code(errc::invalid_argument), ""},
      {"header above the limit", "40000001", body, make_error_code(errc::message_size),
       "announced payload of 1073741825 bytes exceeds the limit of 1073741824 bytes"},
      {"body cut short", header, body.substr(0, body.size() - 3), boost::asio::error::make_error_code(boost::asio::error::eof),
       "the payload ended after"},
      {"no body", header, "", boost::asio::error::make_error_code(boost::asio::error::eof), "the payload ended after 0"},
      {"length changed to zero", "       0", body, make_error_code(errc::invalid_argument),
       "unable to decode data: empty payload"},
      {"length five short", short_header, body,
       make_error_code(errc::invalid_argument), "unable to decode data: "},
      {"a corrupted byte", header, corrupted, make_error_code(errc::invalid_argument), "unable to decode data: "},
  };
  for (const auto& c : cases) {
    const auto failure = vx_channel::unframe_payload(c.header, c.body, payload_kind::paths);
    ASSERT_TRUE(failure) << c.name;
    EXPECT_EQ(failure->error, c.error) << c.name << ": " << failure->error.message();
    EXPECT_EQ(failure->diagnostic.rfind(c.diagnostic, 0), 0u) << c.name << ": " << failure->diagnostic;
  }
  // A header alone says what to read before any body arrives.
  EXPECT_EQ(vx_channel::read_payload_header(header).length, body.size());
  EXPECT_FALSE(vx_channel::read_payload_header(header).failure);
}

}  // namespace
