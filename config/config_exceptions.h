#pragma once
// The two errors that configuration files throw.

#include <stdexcept>
#include <string>

namespace vx_config {

// A file that cannot be read, or an entity of an unknown kind met while copying.
class WrongConfigException : public std::exception {
 public:
  explicit WrongConfigException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A look-up or removal of a variable that the file does not hold; what() is the name.
class VariableAbsentException : public std::exception {
 public:
  explicit VariableAbsentException(std::string name) : message_(std::move(name)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace vx_config
