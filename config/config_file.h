#pragma once
// A configuration file of `name value` lines and "#" comment lines, held in
// memory in file order and written back with its comments and order kept.
// Blank lines are not kept. An object is not safe for concurrent use.

#include <list>
#include <map>
#include <memory>
#include <string>

#include "config/config_entity.h"
#include "config/config_exceptions.h"

namespace vx_config {

class ConfigFile {
 public:
  using Entities = std::list<std::shared_ptr<ConfigEntity>>;
  using const_iterator = Entities::const_iterator;

  ConfigFile() = default;
  // Reads `fileName`; throws WrongConfigException with loadConfig's error text
  // when the file cannot be opened.
  explicit ConfigFile(const std::string& fileName);
  // Copies rebuild every entity; the copy's file name is empty. Both throw
  // WrongConfigException on an entity that is neither a comment nor a variable.
  ConfigFile(const ConfigFile& other);
  ConfigFile& operator=(const ConfigFile& other);
  virtual ~ConfigFile() = default;

  // Merges the stored file's lines into the present content (addVariable and
  // addComment rules). False, with `error` set, when the file cannot be
  // opened; true otherwise, also when a read error ends reading early.
  bool loadConfig(std::string& error);

  // Replaces `fileName` with the entities, one line each. The new content is
  // written to a temporary file beside it, synced and renamed over the old
  // one, so the old file stays intact unless the whole save succeeded.
  // False on any failure. The stored file name is neither used nor changed.
  bool save(const std::string& fileName) const;

  // The variable's value; throws VariableAbsentException(name) when absent.
  std::string operator[](const std::string& name) const;
  bool variableExists(const std::string& name) const;
  // Appends a new name at the end; an existing name keeps its place and gets the value.
  void addVariable(const std::string& name, const std::string& value);
  // Throws VariableAbsentException(name) when absent.
  void removeVariable(const std::string& name);

  // `text` without the comment sign.
  void addComment(const std::string& text);
  // `line` is the comment as written in the file, sign included.
  bool commentExists(const std::string& line) const;
  // Removes the first comment whose line equals `line`; nothing when none does.
  void removeComment(const std::string& line);

  // Removes everything and empties the stored file name.
  void clear();

  const_iterator begin() const { return entities_.cbegin(); }
  const_iterator end() const { return entities_.cend(); }

 private:
  void copyFrom(const ConfigFile& other);

  std::string fileName_;
  Entities entities_;
  std::map<std::string, Entities::iterator> index_;
};

}  // namespace vx_config
