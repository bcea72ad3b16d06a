/*
 * Wraps setenv, getenv and unsetenv. Each instance method forwards to its static form with the
 * stored name, and the setting and removing forms turn a nonzero return into std::runtime_error.
 */
#include "base/environment_variable.h"

#include <cstdlib>
#include <stdexcept>

EnvironmentVariable::EnvironmentVariable(const std::string& name, const std::string& value) : name_(name) {
  setValue(name_, value);
}

// The variable then exists but is empty; getValue cannot tell this apart from an unset variable,
// since both give empty text.
EnvironmentVariable::EnvironmentVariable(const std::string& name) : EnvironmentVariable(name, std::string()) {}

EnvironmentVariable::~EnvironmentVariable() { ::unsetenv(name_.c_str()); }

std::string EnvironmentVariable::getValue() const { return getValue(name_); }

void EnvironmentVariable::setValue(const std::string& value) { setValue(name_, value); }

void EnvironmentVariable::unset() { unset(name_); }

std::string EnvironmentVariable::getValue(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? value : std::string();
}

void EnvironmentVariable::setValue(const std::string& name, const std::string& value) {
  // The final argument 1 makes setenv overwrite an existing value instead of keeping it.
  if (::setenv(name.c_str(), value.c_str(), 1) != 0)
    throw std::runtime_error("environment variable \"" + name + "\" set failure");
}

void EnvironmentVariable::unset(const std::string& name) {
  if (::unsetenv(name.c_str()) != 0) throw std::runtime_error("environment variable \"" + name + "\" unset failure");
}
