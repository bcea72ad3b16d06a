#pragma once
// One line of a configuration file: a comment or a `name value` variable.

#include <ostream>
#include <string>

namespace vx_config {

constexpr char commentSign = '#';

enum ConfigEntityType : int { COMMENT = 0, VARIABLE = 1 };

class ConfigEntity {
 public:
  explicit ConfigEntity(ConfigEntityType type) : type(type) {}
  virtual ~ConfigEntity() = default;
  // The line as written to a file, without the line end.
  virtual std::string get() const = 0;
  ConfigEntityType getType() const { return type; }

 protected:
  ConfigEntityType type;
};

class Comment : public ConfigEntity {
 public:
  // `text` comes without the comment sign.
  explicit Comment(std::string text) : ConfigEntity(COMMENT), text(std::move(text)) {}
  std::string get() const override { return commentSign + text; }
  std::string getPure() const { return text; }

 private:
  std::string text;
};

class Variable : public ConfigEntity {
 public:
  // `name` is not owned: it points at the key of the owning file's name index
  // and must outlive the variable.
  Variable(const std::string* name, std::string value)
      : ConfigEntity(VARIABLE), name(name), value(std::move(value)) {}
  std::string get() const override { return *name + ' ' + value; }
  std::string getName() const { return *name; }
  std::string getValue() const { return value; }

 private:
  friend class ConfigFile;
  const std::string* name;
  std::string value;
};

// Writes entity.get() and a line end, then flushes.
std::ostream& operator<<(std::ostream& out, const ConfigEntity& entity);

}  // namespace vx_config
