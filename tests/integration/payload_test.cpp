// Serialized payloads end to end: every payload keyword through the real
// vxm_peer and vx_command down to the printed document, and the failures of
// a buggy or hostile server.

#include <string>
#include <vector>

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include "tests/integration/peer_fixture.h"

namespace vx_test {
namespace {

namespace json = boost::json;

// The whole stdout expected when a payload read fails, including the two spaces before
// _read_failed_; tests compare it with a trailing newline.
constexpr const char* read_failed_document =
    R"({"result":0,"resultBody":"We don't know how to parse this server response:  _read_failed_"})";

class IntegrationPayload : public ::testing::Test {
 protected:
  // The shared key set is made once per test program, not per test.
  static const pki_root& keys() { return shared_keys(); }

  // Runs one request against a peer that answers `reply` followed by the
  // payload described by `payload_json`.
  static process_result exchange(const std::string& reply, const std::string& payload_json) {
    // The reply goes through json::serialize so quotes and escapes in it stay valid JSON, while
    // payload_json is inserted as is: reply "LOOK CATALOG" and payload {"texts": []} give
    // {"entries": [{"match": "", "reply": "LOOK CATALOG", "payload": {"texts": []}}]}.
    const std::string scenario = R"({"entries": [{"match": "", "reply": )" +
                                 json::serialize(json::value(reply)) + R"(, "payload": )" +
                                 payload_json + "}]}";
    // A fresh peer per exchange, torn down on return, so no case sees another's requests.
    running_peer peer(keys(), scenario);
    // ask sends the message "REQUEST" as user admin; the reply and payload come from the scenario
    // alone.
    return ask(keys(), peer, "REQUEST");
  }

};

// One row of the keyword table: body is parsed as JSON and compared as a value, so its spacing
// does not matter.
struct payload_case {
  const char* reply;
  const char* payload;   // readable payload of the peer
  int result;
  const char* body;      // expected "resultBody" as JSON
};

TEST_F(IntegrationPayload, EveryPayloadKeywordDownToTheDocument) {
  // The expected bodies show the client's reshaping: colour escapes removed from task logs, text
  // pairs flattened into one list, the first catalog entry dropped, the disk row absent from
  // lsscsi, backup parameter pieces joined into one string, users without email skipped, the
  // device put in front of granular restore paths, and mailbox trees split into parallel name and
  // path arrays.
  const payload_case cases[] = {
      {"SEND SERVER TASK LOG", R"({"text": "line 1\n\u001b[0;32mok\u001b[0m done"})", 1,
       R"(["line 1\nok done"])"},
      {"SEND CLIENT TASK LOG", R"({"text": "client log"})", 1, R"(["client log"])"},
      {"SEND CLOUND INFO", R"({"text_pairs": [["region", "eu"], ["bucket", "b1"]]})", 1,
       R"(["region", "eu", "bucket", "b1"])"},
      {"CLOUD BACKET LIST", R"({"texts": ["b1", "b2"]})", 1, R"(["b1", "b2"])"},
      {"SEND REQUESTED MTX STATUS",
       R"j({"texts": ["  Storage Changer /dev/sg1:1 Drives, 4 Slots ( 1 Import/Export )",
                     "Data Transfer Element 0:Empty",
                     "      Storage Element 1:Full :VolumeTag=A00001",
                     "      Storage Element 2:Empty",
                     "      Storage Element 3:Empty",
                     "      Storage Element 4 IMPORT/EXPORT:Empty"]})j",
       1,
       R"j([4, ["4"], ["  Storage Changer /dev/sg1:1 Drives, 4 Slots ( 1 Import/Export )",
                     "Data Transfer Element 0:Empty",
                     "      Storage Element 1:Full :VolumeTag=A00001",
                     "      Storage Element 2:Empty",
                     "      Storage Element 3:Empty",
                     "      Storage Element 4 IMPORT/EXPORT:Empty"]])j"},
      {"SEND REQUESTED LSSCSI",
       R"({"lsscsi": [{"scsi_path": "[0:0:0:0]", "device_type": "tape", "device_path": "/dev/st0"},
                      {"scsi_path": "[0:0:1:0]", "device_type": "mediumx", "device_path": "/dev/sch0"},
                      {"scsi_path": "[0:0:2:0]", "device_type": "disk"}]})",
       1,
       R"([[1, ["[0:0:1:0]", "mediumx", "-", "-", "-", "/dev/sch0", "-", "robot_serial_number0"]],
           [1, ["robot_serial_number0", "[0:0:0:0]", "tape", "-", "-", "-", "/dev/st0", "-",
                "tape_serial_number0", ""]]])"},
      {"SEND REQUESTED EXT LSSCSI",
       R"({"ext_lsscsi": [{"medium": {"scsi_path": "[1:0:0:0]", "device_type": "mediumx", "lun": "CHG"},
                           "drives": {"2": {"scsi_path": "[1:0:2:0]", "lun": "D2"},
                                      "10": {"scsi_path": "[1:0:10:0]", "lun": "D10"}}}]})",
       1,
       R"([[1, ["[1:0:0:0]", "mediumx", "-", "-", "-", "-", "-", "CHG"]],
           [2, ["CHG", "[1:0:10:0]", "-", "-", "-", "-", "-", "-", "D10", "10",
                "CHG", "[1:0:2:0]", "-", "-", "-", "-", "-", "-", "D2", "2"]]])"},
      {"LOOK CLIENTS SUPPORTED CRYPTO ALGORITHMS", R"({"texts": ["AES", "Kuznyechik"]})", 1,
       R"(["AES", "Kuznyechik"])"},
      {"LOOK CATALOG", R"({"catalog": ["/home", "/home/alice", "/home/bob"]})", 1,
       R"(["/home/alice", "/home/bob"])"},
      {"LOOK MODULE HEADER LABELS", R"({"texts": ["Name", "Size"]})", 1, R"(["Name", "Size"])"},
      {"LOOK MODULE RESOURCE LIST", R"({"texts": ["db1", "db2"]})", 1, R"(["db1", "db2"])"},
      {"SEND FILE LISTING",
       R"({"tree": {"Files": [{"filename": "a.txt", "owner": "root", "size": "12", "date": "2026-01-01",
                               "time": "10:00", "permissions": "rw-r--r--"}]}})",
       1, R"([1, ["a.txt", "root", "12", "2026-01-01", "10:00", "rw-r--r--"]])"},
      {"LOOK MODULE RESTORE PARAMETERS LIST", R"({"texts": ["target"]})", 1, R"(["target"])"},
      {"SEND BACKUP RESOURCES", R"({"texts": ["/etc", "/var"]})", 1, R"(["/etc", "/var"])"},
      {"SEND FILES FOR GRANULAR RESTORE",
       R"({"tree": {"f1": {"device": "sda1", "file_path": "/etc/hosts", "id": "7", "repository_id": "3",
                           "size": "10", "type": "2", "owner": "root", "repository_created_at": "t1",
                           "updated_at": "t2", "permissions": "644"}}})",
       1,
       R"([{"file_path": "/sda1/etc/hosts", "id": "7", "repository_id": "3", "size": "10",
            "type": "file", "owner": "root", "repository_created_at": "t1", "updated_at": "t2",
            "permissions": "644"}])"},
      {"LOOK MODULE BACKUP PARAMETERS LIST", R"({"texts": ["a=", "1;", "b"]})", 1, R"("a=1;b")"},
      {"SEND ENTITIES DESC", R"({"tree": {"vm": "alpha"}})", 1, R"("{\n    \"vm\": \"alpha\"\n}\n")"},
      {"SEND HEALTH CHECK RESULTS", R"({"text": "all good ✓"})", 1, R"("all good ✓")"},
      {"SEND LIST OF EMAIL USERS",
       R"({"tree": {"u1": {"email": "a@example.org"}, "u2": {"name": "no mail"}, "u3": {"email": "b@example.org"}}})",
       1, R"(["a@example.org", "b@example.org"])"},
      {"SEND LIST OF MAILBOX FOLDERS",
       R"({"tree": {"f1": {"name": "Inbox", "full_name": "/Inbox"}, "f2": {"name": "Sent", "full_name": "/Sent"}}})",
       1, R"({"names": ["Inbox", "Sent"], "fullNames": ["/Inbox", "/Sent"]})"},
      {"SEND LIST OF MAILBOX MESSAGES", R"({"tree": {"m1": {"path": "/p1"}, "m2": {"path": "/p2"}}})", 1,
       R"({"names": ["m1", "m2"], "paths": ["/p1", "/p2"]})"},
      // A prefix keyword followed by more text still reads its payload.
      {"LOOK CATALOG OF CLIENT 7", R"({"catalog": ["/", "/etc"]})", 1, R"(["/etc"])"},
  };
  for (const payload_case& c : cases) {
    SCOPED_TRACE(c.reply);
    const auto run = exchange(c.reply, c.payload);
    // A result of 0 must come with exit status 1, any other result with 0.
    EXPECT_EQ(run.exit_status, c.result == 0 ? 1 : 0) << run.err;
    // parse_document throws unless stdout is exactly one newline-terminated line.
    const json::value document = parse_document(run.out);
    EXPECT_EQ(document.at("result"), json::value(c.result));
    // resultBody must equal the parsed table body as a JSON value.
    EXPECT_EQ(document.at("resultBody"), json::parse(c.body)) << run.out;
  }
}

// A payload that cannot be decoded tells whether the client read it at all:
// reading it ends in "_read_failed_", leaving it unread keeps the reply.
constexpr const char* broken_payload = R"({"raw_body": "not an archive"})";

TEST_F(IntegrationPayload, WholeAndPrefixKeywordsDecideWhetherAPayloadIsRead) {
  struct row {
    const char* reply;
    bool payload_read;
  };
  // SEND REPOSITORIES is matched whole, so an extra space or letter leaves the payload unread;
  // LOOK CATALOG one letter short is also unread.
  const row rows[] = {
      {"SEND REPOSITORIES", true},
      {"SEND REPOSITORIES ", false},
      {"SEND REPOSITORIESX", false},
      {"SERVER MSG GET LIST TAPE CARTRIDGES SUCCEEDED:", true},
      {"SEND FILE LISTING", true},
      {"SEND FILES FOR GRANULAR RESTORE", true},
      {"LOOK CATALOG", true},
      {"LOOK CATALO", false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.reply);
    // Each row uses the same undecodable payload, so only the reply decides the outcome.
    const auto run = exchange(r.reply, broken_payload);
    if (r.payload_read) {
      // When read, the broken payload must yield exactly the catch-all document and a decode error
      // on stderr.
      EXPECT_EQ(run.out, std::string(read_failed_document) + "\n");
      EXPECT_NE(run.err.find("vxm_client::handle_read_data_serialise: unable to decode data: "),
                std::string::npos) << run.err;
    } else {
      // When unread, stderr must show no read attempt and no decode error.
      EXPECT_EQ(run.err.find("vxm_client::handle_read_serialized_data failed"), std::string::npos)
          << run.err;
      EXPECT_EQ(run.err.find("unable to decode data"), std::string::npos);
    }
  }
}

TEST_F(IntegrationPayload, FileListingAndGranularRestoreAreToldApart) {
  // Each keyword fills its own member, so the row sees its payload.
  const auto listing = exchange("SEND FILE LISTING", R"({"tree": {"Files": {"x": {"filename": "f",
      "owner": "o", "size": "1", "date": "d", "time": "t", "permissions": "p"}}}})");
  EXPECT_EQ(parse_document(listing.out).at("resultBody"), json::parse(R"([1, ["f","o","1","d","t","p"]])"));
  // An empty tree must give an empty array, not a row of the listing's shape.
  const auto granular = exchange("SEND FILES FOR GRANULAR RESTORE", R"({"tree": {}})");
  EXPECT_EQ(parse_document(granular.out).at("resultBody"), json::parse("[]"));
}

struct failure_case {
  const char* name;
  const char* reply;
  const char* payload;
};

TEST_F(IntegrationPayload, EveryPayloadFailureEndsInTheCatchAll) {
  // Each case corrupts the frame or archive in a different way: bad or short headers, a zero
  // length, an unsupported archive version, a cut or missing body, a length over the limit, huge
  // counts in a tiny body, or the wrong archive type.
  const failure_case cases[] = {
      {"header of eight spaces", "LOOK CATALOG", R"({"catalog": ["/", "/a"], "raw_header": "        "})"},
      {"right-aligned header shorter than the archive", "LOOK CATALOG",
       R"({"catalog": ["/", "/a"], "raw_header": "      1a"})"},
      {"zero length", "LOOK CATALOG", R"({"raw_body": "", "raw_header": "       0"})"},
      {"archive library version 20", "CLOUD BACKET LIST",
       R"({"raw_body": "22 serialization::archive 20 1 0 2 b1"})"},
      {"body announced longer than sent, then closed", "LOOK CATALOG",
       R"({"catalog": ["/", "/a", "/b"], "cut_body_at": 20})"},
      {"closed right after the header", "LOOK CATALOG", R"({"catalog": ["/"], "cut_body_at": 0})"},
      {"huge announced length, then closed", "LOOK CATALOG",
       R"({"raw_body": "", "raw_header": "3fffffff", "cut_body_at": 0})"},
      {"length above the limit", "LOOK CATALOG", R"({"raw_body": "", "raw_header": "ffffffff"})"},
      {"huge element count in a short body", "CLOUD BACKET LIST",
       R"({"raw_body": "22 serialization::archive 19 100000000 0 2 b1"})"},
      {"huge string length in a short body", "SEND HEALTH CHECK RESULTS",
       R"({"raw_body": "22 serialization::archive 19 3000000000 abc"})"},
      {"archive of the wrong type", "LOOK CATALOG", R"({"text": "hello"})"},
  };
  // Each case is named in SCOPED_TRACE so a failure shows which corruption caused it.
  for (const failure_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = exchange(c.reply, c.payload);
    // A hang would fail every later expectation, so a timed-out run stops the test.
    ASSERT_FALSE(run.timed_out);
    // Every case must end in the same document on stdout, exit status 1 and the
    // handle_read_serialized_data failure on stderr.
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, std::string(read_failed_document) + "\n");
    EXPECT_NE(run.err.find("vxm_client::handle_read_serialized_data failed: "), std::string::npos)
        << run.err;
    // A lying server must not make the client allocate what it announced.
    EXPECT_LT(run.peak_rss_kib, 64 * 1024) << "peak resident set in KiB";
  }
}

}  // namespace
}  // namespace vx_test
