#pragma once
// A process environment variable set for the lifetime of an object.
//
// The constructor sets the variable (replacing any value) and the destructor
// removes it, whatever it held before: an earlier value is not restored.
// The environment is shared by all threads and nothing here locks it, so
// change it only while no other thread reads or writes it. Never logs.

#include <string>

class EnvironmentVariable {
 public:
  // Sets `name` to `value`. Throws std::runtime_error
  // "environment variable \"<name>\" set failure" when the system refuses
  // (an empty name, or one that contains "=").
  EnvironmentVariable(const std::string& name, const std::string& value);
  // Sets `name` to the empty text; throws as above.
  explicit EnvironmentVariable(const std::string& name);
  // Removes the variable; a failure is not reported.
  ~EnvironmentVariable();
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

  const std::string& getName() const { return name_; }
  // The current value; empty when the variable is not set.
  std::string getValue() const;
  // Throw as the static forms below.
  void setValue(const std::string& value);
  void unset();

  // The value of any variable; empty when it is not set.
  static std::string getValue(const std::string& name);
  // Sets any variable, replacing its value. Throws std::runtime_error
  // "environment variable \"<name>\" set failure" when the system refuses.
  static void setValue(const std::string& name, const std::string& value);
  // Removes any variable. Throws std::runtime_error
  // "environment variable \"<name>\" unset failure" when the system refuses.
  static void unset(const std::string& name);

 private:
  std::string name_;
};
