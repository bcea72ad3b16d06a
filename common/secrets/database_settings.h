#pragma once
// The database parameters of the installation's main configuration file
// (<root>/etc/config.file) and the libpq keyword/value connection string
// built from them.

#include <memory>
#include <string>
#include <unordered_map>

#include "config/config_exceptions.h"

namespace velarion_common::database {

// The parameters; each is read from a line that begins with its key text.
enum ConfigType : int {
  WHO_IS_PRIMARY_SERVER = 0,    // "who-is-primary-server "
  WHO_IS_SECONDARY_SERVER = 1,  // "who-is-secondary-server "
  DBNAME = 2,                   // "dbname ", mandatory
  USER = 3,                     // "user ", mandatory
  PASSWORD = 4,                 // "password ", mandatory; may be "crypted <hex>"
  HOST = 5,                     // "host ", mandatory
  SSLMODE = 6,                  // "sslmode "
  SSLROOTCERT = 7,              // "sslrootcert "
  SSLCERT = 8,                  // "sslcert "
  SSLKEY = 9,                   // "sslkey "
  PORT = 10,                    // "port ", mandatory
};

class ConfigParam {
 public:
  // `name` is the key text, trailing blank included.
  ConfigParam(std::string name, bool required) : name(std::move(name)), required(required) {}

  std::string name;
  std::string value;
  bool required;
};

using config_params = std::unordered_map<ConfigType, ConfigParam>;

// The authentication record of a database connection.
struct vx_auth {
  vx_auth(std::string host, std::string port, std::string dbname, std::string db_user)
      : host(std::move(host)), port(std::move(port)), dbname(std::move(dbname)), db_user(std::move(db_user)) {}

  std::string primary_server;
  std::string secondary_server;
  std::string user;
  std::string password;
  int id = 0;  // not used by this library
  std::string host;
  std::string port;
  std::string dbname;
  std::string db_user;
};

// The eleven parameters with empty values.
config_params create_empty_config_params();

// Reads the parameters from <root>/etc/config.file: tabs count as blanks,
// white space is trimmed and inner runs reduced to one character, empty and
// "#" lines are skipped, later lines override earlier ones, and a password
// "crypted <hex>" is decrypted (database::decrypt_string). Throws
// vx_config::WrongConfigException "Can't open config file: <path>" or
// "No <key text> in config file" for a mandatory parameter that is empty
// or holds a NUL byte (which would cut the connection string short for a
// reader of C strings).
config_params load_db_configs();

// Empty without sslmode; else " sslmode=<q>" and " sslrootcert=<q>",
// " sslcert=<q>", " sslkey=<q>" for those that are set, each value in
// single quotes with quotes and backslashes escaped.
std::string get_SSL_params(const config_params& parameters);

// "dbname=<q> user=<q> password=<q> host=<h> port=<p>" + the SSL part.
// Host and port stay bare when they are plain; one that is empty or holds
// white space, a quote, a backslash, "=" or a NUL byte is quoted like the
// others, so no value can add keywords to the string or silently end it.
// Missing entries count as empty.
std::string create_connection_string(const config_params& parameters);

// The connection string of the file's parameters.
std::string load_db_connection();
// The same with the user and password replaced by the given ones.
std::string load_db_connection(const std::string& user, const std::string& password);
// The same as load_db_connection(); `auth` is replaced by a new record made
// from the file's host, port, dbname and user, with its user, primary and
// secondary server and password set from the file too.
std::string load_db_connection(std::shared_ptr<vx_auth>& auth);

}  // namespace velarion_common::database
