/*
 * Tests the database settings reader against a config file written into a temporary root. The
 * fixture writes etc/config.file, load_db_configs parses it into config_params keyed by
 * ConfigType, and create_connection_string with get_SSL_params turns those values into a
 * connection string. Host and port are quoted so their values cannot add keywords. The
 * load_db_connection overloads do both steps, and one of them also fills a new vx_auth record. A
 * missing file, a missing mandatory key or a NUL byte must throw WrongConfigException with an
 * exact message.
 */
#include "common/secrets/database_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/secrets/string_cipher.h"
#include "tests/support/logged_root.h"

namespace {

using namespace velarion_common::database;

class DatabaseSettings : public ::testing::Test {
 protected:
  // Replaces the whole file on each call, so a test can rewrite it between loads. The temporary
  // ofstream is flushed and closed at the end of the statement.
  void write_config(const std::string& text) { std::ofstream(root_.path() / "etc" / "config.file") << text; }

  // Gives each test its own directory and captures log output, which CryptedPasswordIsDecrypted
  // reads.
  vx_test::logged_root root_;
};

// Holds all five mandatory keys, with a tab and a run of blanks as separators to show that both
// work.
const char kComplete[] =
    "# database\n"
    "dbname velarion\n"
    "user\tadmin\n"
    "password   pw\n"
    "host db.local\n"
    "port 5432\n";

// Returns the WrongConfigException message, or "no exception" when the action returns normally.
// Any other exception type propagates and fails the test.
std::string message_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const vx_config::WrongConfigException& e) {
    return e.what();
  }
  return "no exception";
}

TEST(DatabaseParameters, EmptySetHasTheElevenKeys) {
  const config_params parameters = create_empty_config_params();
  ASSERT_EQ(parameters.size(), 11u);
  const struct {
    ConfigType type;
    const char* key;
    bool required;
  } expected[] = {{WHO_IS_PRIMARY_SERVER, "who-is-primary-server ", false},
                  {WHO_IS_SECONDARY_SERVER, "who-is-secondary-server ", false},
                  {DBNAME, "dbname ", true},
                  {USER, "user ", true},
                  {PASSWORD, "password ", true},
                  {HOST, "host ", true},
                  {SSLMODE, "sslmode ", false},
                  {SSLROOTCERT, "sslrootcert ", false},
                  {SSLCERT, "sslcert ", false},
                  {SSLKEY, "sslkey ", false},
                  {PORT, "port ", true}};
  // Each key name keeps a trailing blank. The required ones are dbname, user, password, host and
  // port.
  for (const auto& e : expected) {
    const ConfigParam& p = parameters.at(e.type);
    EXPECT_EQ(p.name, e.key);
    EXPECT_EQ(p.required, e.required) << e.key;
    EXPECT_EQ(p.value, "") << e.key;
  }
  // Pins PORT, the last of the eleven types listed, at the value 10.
  EXPECT_EQ(PORT, 10);
}

TEST_F(DatabaseSettings, ReadsTabsCommentsAndLaterLines) {
  // The appended lines check, in order, that an indented comment is ignored, a blank line is
  // skipped, username does not match user, a later port padded with tabs and blanks wins, inner
  // blank runs collapse, and a carriage return before the line feed is dropped.
  write_config(std::string(kComplete) +
               "  # port 1\n"
               "\n"
               "username nobody\n"
               "port\t\t6543   \n"
               "who-is-primary-server   a.example   b\n"
               "sslmode require\r\n");
  const config_params p = load_db_configs();
  EXPECT_EQ(p.at(DBNAME).value, "velarion");
  EXPECT_EQ(p.at(USER).value, "admin") << "a tab separates; username is another key";
  EXPECT_EQ(p.at(PASSWORD).value, "pw");
  EXPECT_EQ(p.at(PORT).value, "6543") << "later lines override, comments are skipped";
  EXPECT_EQ(p.at(WHO_IS_PRIMARY_SERVER).value, "a.example b") << "inner runs shrink to one blank";
  EXPECT_EQ(p.at(SSLMODE).value, "require");
  // Keys that are never set keep the empty value from create_empty_config_params.
  EXPECT_EQ(p.at(SSLKEY).value, "");
}

TEST_F(DatabaseSettings, CryptedPasswordIsDecrypted) {
  // encrypt_string works in place, so crypted now holds the cipher text that follows the crypted
  // marker in the file.
  std::string crypted = "s3cret pass'word";
  encrypt_string(crypted);
  write_config("dbname d\nuser u\nhost h\nport 1\npassword crypted " + crypted + "\n");
  EXPECT_EQ(load_db_configs().at(PASSWORD).value, "s3cret pass'word");
  // The plain password must not appear in the log while it is being decrypted.
  EXPECT_EQ(root_.log_text().find("s3cret"), std::string::npos);
}

TEST_F(DatabaseSettings, MissingFileAndMandatoryKeysThrow) {
  const std::string path = (root_.path() / "etc" / "config.file").string();
  // This runs before any config is written, so the file is absent.
  EXPECT_EQ(message_of([] { load_db_configs(); }), "Can't open config file: " + path);

  write_config("dbname d\nuser u\npassword p\nhost h\n");
  // The message embeds the key name with its trailing blank, which gives the double space.
  EXPECT_EQ(message_of([] { load_db_configs(); }), "No port  in config file");
  // A key with no value counts as missing.
  write_config("dbname d\nuser u\npassword\nhost h\nport 1\n");
  EXPECT_EQ(message_of([] { load_db_configs(); }), "No password  in config file");
  write_config("dbname d\nuser u\npassword p\nhost h\nport 1\n");
  EXPECT_EQ(message_of([] { load_db_configs(); }), "no exception");
}

// A NUL byte in the host or port went into the connection string bare: a
// reader of C strings stopped there and lost port, sslmode and sslrootcert.
TEST_F(DatabaseSettings, ANulByteInAMandatoryValueCountsAsMissing) {
  const std::string nul(1, '\0');
  const struct {
    std::string lines;
    const char* message;
  } cases[] = {
      {"host db" + nul + "x\nport 5432\n", "No host  in config file"},
      {"host db\nport 5432" + nul + " sslmode=disable\n", "No port  in config file"},
      {"host " + nul + "\nport 5432\n", "No host  in config file"},
      {"host db\nport 5432\nuser u" + nul + "\n", "No user  in config file"},
  };
  for (const auto& c : cases) {
    // The shared lines set sslmode and sslrootcert, so each case also shows that a NUL in host,
    // port or user is refused rather than silently dropping those later settings.
    write_config("dbname d\nuser u\npassword p\nsslmode verify-full\nsslrootcert /k/ca.crt\n" + c.lines);
    EXPECT_EQ(message_of([] { load_db_configs(); }), c.message);
  }
}

// Starts from the empty eleven-key set and fills only the given values, so unset keys stay empty,
// as they would in a loaded file.
config_params with(std::initializer_list<std::pair<ConfigType, std::string>> values) {
  config_params p = create_empty_config_params();
  for (const auto& [type, value] : values) p.at(type).value = value;
  return p;
}

TEST(ConnectionString, SslPartAndQuoting) {
  const config_params plain = with({{DBNAME, "db"}, {USER, "u"}, {PASSWORD, "it's\\"}, {HOST, "db.local"}, {PORT, "5432"}});
  EXPECT_EQ(create_connection_string(plain), "dbname='db' user='u' password='it\\'s\\\\' host=db.local port=5432");
  EXPECT_EQ(get_SSL_params(plain), "");

  config_params no_mode = plain;
  no_mode.at(SSLROOTCERT).value = "/k/ca.crt";
  EXPECT_EQ(get_SSL_params(no_mode), "") << "no sslmode, no SSL part";

  config_params ssl = no_mode;
  ssl.at(SSLMODE).value = "verify-full";
  ssl.at(SSLKEY).value = "/k/my key";
  // The empty sslcert is left out, and each present SSL value is single-quoted and joined with a
  // leading blank.
  EXPECT_EQ(get_SSL_params(ssl), " sslmode='verify-full' sslrootcert='/k/ca.crt' sslkey='/k/my key'");
  EXPECT_EQ(create_connection_string(ssl),
            "dbname='db' user='u' password='it\\'s\\\\' host=db.local port=5432 sslmode='verify-full' "
            "sslrootcert='/k/ca.crt' sslkey='/k/my key'");
}

// Host and port went in bare: "db sslmode=disable" turned TLS off.
TEST(ConnectionString, HostAndPortCannotAddKeywords) {
  // Hosts or ports with blanks, equals signs, quotes, backslashes, tabs or empty text are quoted.
  // A socket path and comma-separated host and port lists stay bare.
  const struct {
    const char* host;
    const char* port;
    const char* expected_tail;
  } cases[] = {
      {"db sslmode=disable", "5432", "host='db sslmode=disable' port=5432"},
      {"db", "5432 sslmode=disable", "host=db port='5432 sslmode=disable'"},
      {"a=b", "1", "host='a=b' port=1"},
      {"it's", "1", "host='it\\'s' port=1"},
      {"back\\slash", "1", "host='back\\\\slash' port=1"},
      {"tab\thost", "1", "host='tab\thost' port=1"},
      {"say\"x", "1", "host='say\"x' port=1"},
      {"", "1", "host='' port=1"},
      {"/var/run/postgresql", "5432", "host=/var/run/postgresql port=5432"},
      {"db-1.example.com,db-2", "5432,5433", "host=db-1.example.com,db-2 port=5432,5433"},
  };
  for (const auto& c : cases) {
    const std::string text = create_connection_string(with({{DBNAME, "d"}, {USER, "u"}, {PASSWORD, "p"},
                                                             {HOST, c.host}, {PORT, c.port}}));
    EXPECT_EQ(text, std::string("dbname='d' user='u' password='p' ") + c.expected_tail);
  }
  // Cut at the NUL byte, a quoted host leaves an open quote, which the
  // reader refuses, instead of a string that silently ends early.
  const std::string nul_host("db\0x", 4);
  EXPECT_EQ(create_connection_string(with({{DBNAME, "d"}, {USER, "u"}, {PASSWORD, "p"}, {HOST, nul_host}, {PORT, "1"}})),
            "dbname='d' user='u' password='p' host='" + nul_host + "' port=1");
}

TEST_F(DatabaseSettings, TheThreeConnectionVariants) {
  write_config(std::string(kComplete) +
               "who-is-primary-server alpha\nwho-is-secondary-server beta\nsslmode require\n");
  // The who-is-primary-server and who-is-secondary-server lines do not appear in the connection
  // string.
  const std::string from_file =
      "dbname='velarion' user='admin' password='pw' host=db.local port=5432 sslmode='require'";
  EXPECT_EQ(load_db_connection(), from_file);
  // The two-argument form replaces user and password from the file, and the password is quoted in
  // the usual way.
  EXPECT_EQ(load_db_connection("other", "o'pw"),
            "dbname='velarion' user='other' password='o\\'pw' host=db.local port=5432 sslmode='require'");

  // The four strings only mark the old record, so that its fields can be checked after the call.
  auto auth = std::make_shared<vx_auth>("x", "y", "z", "w");
  const auto previous = auth;
  EXPECT_EQ(load_db_connection(auth), from_file);
  ASSERT_NE(auth, previous) << "a new record replaces the old one";
  EXPECT_EQ(auth->host, "db.local");
  EXPECT_EQ(auth->port, "5432");
  EXPECT_EQ(auth->dbname, "velarion");
  EXPECT_EQ(auth->db_user, "admin");
  // Both user and db_user come from the file's user line, and id is left at zero.
  EXPECT_EQ(auth->user, "admin");
  EXPECT_EQ(auth->password, "pw");
  EXPECT_EQ(auth->primary_server, "alpha");
  EXPECT_EQ(auth->secondary_server, "beta");
  EXPECT_EQ(auth->id, 0);
  EXPECT_EQ(previous->host, "x") << "the caller's old record is left alone";
}

}  // namespace
