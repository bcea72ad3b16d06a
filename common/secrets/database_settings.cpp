/*
 * Reads the database parameters from the main configuration file into a map keyed by ConfigType.
 * The map starts from kParameters, so every entry exists with its key text and mandatory flag.
 * load_db_configs parses and validates the file. create_connection_string turns the map into a
 * libpq keyword/value string: dbname, user, password and the SSL values are always quoted, and
 * host and port only when needed. All three load_db_connection forms share this path; one replaces
 * the user and password, and one also fills a vx_auth record.
 */
#include "common/secrets/database_settings.h"

#include <boost/algorithm/string/trim_all.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/secrets/string_cipher.h"
#include "config/install_root.h"
#include "config/installation_files.h"
#include "config/quoting.h"

namespace velarion_common::database {

namespace {

// The trailing blank is part of the mark; sizeof minus one gives its 8 characters without the
// terminator.
const char kCryptedMark[] = "crypted ";

// The parameters in the order of their values.
const struct {
  ConfigType type;
  const char* key;
  bool required;
} kParameters[] = {
    {WHO_IS_PRIMARY_SERVER, "who-is-primary-server ", false},
    {WHO_IS_SECONDARY_SERVER, "who-is-secondary-server ", false},
    {DBNAME, "dbname ", true},
    {USER, "user ", true},
    {PASSWORD, "password ", true},
    {HOST, "host ", true},
    {SSLMODE, "sslmode ", false},
    {SSLROOTCERT, "sslrootcert ", false},
    {SSLCERT, "sslcert ", false},
    {SSLKEY, "sslkey ", false},
    {PORT, "port ", true},
};

// The parameter of `type` as the table describes it, with an empty value.
ConfigParam empty_parameter(ConfigType type) {
  // Every ConfigType has a row in the table, so found never reaches the end.
  const auto found = std::find_if(std::begin(kParameters), std::end(kParameters),
                                  [type](const auto& p) { return p.type == type; });
  return ConfigParam(found->key, found->required);
}

// compare clamps to the length of text, so a line shorter than the prefix simply does not match.
bool starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

std::string value_of(const config_params& parameters, ConfigType type) {
  const auto found = parameters.find(type);
  return found == parameters.end() ? std::string() : found->second.value;
}

// libpq ends a bare value at white space and reads quotes, backslashes
// and "=" as syntax; such a value must be quoted to stay one value. A NUL
// byte ends the whole string for a C reader: quoted, the cut leaves an
// open quote that the reader refuses instead of keys silently lost.
bool needs_connection_quotes(const std::string& value) {
  // An empty value is quoted as '', so the next keyword is not read as its value.
  if (value.empty()) return true;
  return std::any_of(value.begin(), value.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\'' || c == '"' ||
           c == '\\' || c == '=' || c == '\0';
  });
}

std::string bare_or_quoted(const std::string& value) {
  return needs_connection_quotes(value) ? velarion::as_quoted_single(value) : value;
}

}  // namespace

config_params create_empty_config_params() {
  config_params parameters;
  for (const auto& p : kParameters) parameters.emplace(p.type, ConfigParam(p.key, p.required));
  return parameters;
}

config_params load_db_configs() {
  config_params parameters = create_empty_config_params();
  const std::string path = velarion::install_path(velarion::installation_files::main_config);
  std::ifstream in(path);
  if (!in) throw vx_config::WrongConfigException("Can't open config file: " + path);

  std::string line;
  while (std::getline(in, line)) {
    // Tabs become blanks first, so trim_all can reduce mixed runs: "port\t\t 5432 " becomes "port
    // 5432".
    std::replace(line.begin(), line.end(), '\t', ' ');
    boost::algorithm::trim_all(line);
    if (line.empty() || line[0] == '#') continue;
    // Each line is tested against every key. The key's trailing blank keeps "user " from matching
    // a line such as "username x", and a later matching line overwrites the earlier value.
    for (auto& [type, parameter] : parameters) {
      if (!starts_with(line, parameter.name)) continue;
      std::string value = line.substr(parameter.name.size());
      // Only the password may be encrypted. For "password crypted ab12", erasing the mark leaves
      // "ab12", which decrypt_string replaces in place.
      if (type == PASSWORD && starts_with(value, kCryptedMark)) {
        value.erase(0, sizeof kCryptedMark - 1);
        decrypt_string(value);
      }
      parameter.value = std::move(value);
    }
  }

  for (const auto& [type, parameter] : parameters) {
    // A reader of the connection string as a C string stops at a NUL byte
    // and loses the keys after it (sslmode among them): such a value is no
    // value.
    if (parameter.required && (parameter.value.empty() || parameter.value.find('\0') != std::string::npos)) {
      throw vx_config::WrongConfigException("No " + parameter.name + " in config file");
    }
  }
  return parameters;
}

std::string get_SSL_params(const config_params& parameters) {
  const std::string mode = value_of(parameters, SSLMODE);
  // Without sslmode, the certificate and key settings are left out as well.
  if (mode.empty()) return {};
  std::string text = " sslmode=" + velarion::as_quoted_single(mode);
  const struct {
    ConfigType type;
    const char* keyword;
  } files[] = {{SSLROOTCERT, " sslrootcert="}, {SSLCERT, " sslcert="}, {SSLKEY, " sslkey="}};
  for (const auto& f : files) {
    const std::string value = value_of(parameters, f.type);
    if (!value.empty()) text += f.keyword + velarion::as_quoted_single(value);
  }
  return text;
}

std::string create_connection_string(const config_params& parameters) {
  // For example, host db1 and port 5432 stay bare, giving "host=db1 port=5432", while a host "db
  // 1" is quoted.
  return "dbname=" + velarion::as_quoted_single(value_of(parameters, DBNAME)) +
         " user=" + velarion::as_quoted_single(value_of(parameters, USER)) +
         " password=" + velarion::as_quoted_single(value_of(parameters, PASSWORD)) +
         " host=" + bare_or_quoted(value_of(parameters, HOST)) + " port=" + bare_or_quoted(value_of(parameters, PORT)) +
         get_SSL_params(parameters);
}

std::string load_db_connection() { return create_connection_string(load_db_configs()); }

std::string load_db_connection(const std::string& user, const std::string& password) {
  config_params parameters = load_db_configs();
  // Fresh entries built from the table replace the file's user and password, keeping their key
  // text and mandatory flag.
  ConfigParam new_password = empty_parameter(PASSWORD);
  new_password.value = password;
  ConfigParam new_user = empty_parameter(USER);
  new_user.value = user;
  parameters.insert_or_assign(PASSWORD, std::move(new_password));
  parameters.insert_or_assign(USER, std::move(new_user));
  return create_connection_string(parameters);
}

std::string load_db_connection(std::shared_ptr<vx_auth>& auth) {
  const config_params parameters = load_db_configs();
  // The constructor fills host, port, dbname and db_user; the fields below are then set
  // separately.
  auto made = std::make_shared<vx_auth>(value_of(parameters, HOST), value_of(parameters, PORT),
                                        value_of(parameters, DBNAME), value_of(parameters, USER));
  made->user = value_of(parameters, USER);
  made->primary_server = value_of(parameters, WHO_IS_PRIMARY_SERVER);
  made->secondary_server = value_of(parameters, WHO_IS_SECONDARY_SERVER);
  made->password = value_of(parameters, PASSWORD);
  // The caller's pointer is replaced only after the file has been read, so a throw from
  // load_db_configs leaves it as it was.
  auth = std::move(made);
  return create_connection_string(parameters);
}

}  // namespace velarion_common::database
