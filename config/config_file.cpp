/*
 * Holds a configuration file as an ordered list of comment and variable entities plus a name index
 * pointing into that list. Loading and copying both build the list through addComment and
 * addVariable; saving writes every entity to a new file beside the target and renames it over the
 * target. Each variable's name pointer refers to its index key, so list and index must change
 * together.
 */
#include "config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <boost/algorithm/string/trim.hpp>

#include "config/file_io.h"
#include "config/quoting.h"

namespace vx_config {

namespace {

// A symbolic link is replaced through its target, as writing in place would do.
std::string resolved_target(const std::string& fileName) {
  struct stat st {};
  // Only a symbolic link is resolved; when realpath fails, as for a dangling link, the link's own
  // name is used and the rename replaces the link itself.
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return fileName;
  char* real = ::realpath(fileName.c_str(), nullptr);
  if (real == nullptr) return fileName;
  std::string target(real);
  std::free(real);
  return target;
}

// "a.conf" gives ".", "/a.conf" gives "/", "/etc/x/a.conf" gives "/etc/x".
std::string directory_of(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new file beside `target` for writing, its name in `temporary`; owns
// nothing when none can be made.
velarion::file_descriptor create_temporary_beside(const std::string& target, std::string& temporary) {
  // The process id and a shared atomic counter keep names distinct across processes and threads;
  // O_EXCL refuses any name that already exists.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
    // 0666 lets the creation mask decide, as for any newly created file.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name clash retries; any other error returns the failed descriptor at once.
    if (fd >= 0 || errno != EEXIST) return velarion::file_descriptor(fd);
  }
  return velarion::file_descriptor(-1);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ConfigEntity& entity) {
  out << entity.get() << std::endl;
  return out;
}

ConfigFile::ConfigFile(const std::string& fileName) : fileName_(fileName) {
  std::string error;
  if (!loadConfig(error)) throw WrongConfigException(error);
}

ConfigFile::ConfigFile(const ConfigFile& other) { copyFrom(other); }

ConfigFile& ConfigFile::operator=(const ConfigFile& other) {
  if (this == &other) return *this;
  clear();
  copyFrom(other);
  return *this;
}

void ConfigFile::copyFrom(const ConfigFile& other) {
  for (const auto& entity : other.entities_) {
    switch (entity->getType()) {
      case COMMENT:
        addComment(static_cast<const Comment&>(*entity).getPure());
        break;
      case VARIABLE: {
        const auto& variable = static_cast<const Variable&>(*entity);
        addVariable(variable.getName(), variable.getValue());
        break;
      }
      default:
        throw WrongConfigException("Unsupported format data " + velarion::as_quoted_single(entity->get()));
    }
  }
}

bool ConfigFile::loadConfig(std::string& error) {
  std::ifstream in(fileName_);
  if (!in.is_open()) {
    error = "Can't open file " + velarion::as_quoted_single(fileName_);
    return false;
  }
  std::string line;
  // A read that fails partway ends the loop with the entities read so far kept, and the result is
  // still true.
  while (!in.eof() && !in.fail()) {
    std::getline(in, line);
    boost::algorithm::trim(line);
    if (line.empty()) continue;
    if (line.front() == commentSign) {
      // The comment keeps everything after the sign, leading blanks included: "#  x" stores "  x".
      addComment(line.substr(1));
      continue;
    }
    // "port   8080" gives name "port" and value "8080"; blanks inside a value stay, so "a b c"
    // gives value "b c".
    const auto separator = line.find_first_of(" \t");
    if (separator == std::string::npos) {
      addVariable(line, std::string());
      continue;
    }
    const auto valueStart = line.find_first_not_of(" \t", separator);
    // The line is trimmed, so a separator is always followed by a value.
    addVariable(line.substr(0, separator), line.substr(valueStart));
  }
  return true;
}

bool ConfigFile::save(const std::string& fileName) const {
  std::ostringstream content;
  for (const auto& entity : entities_) content << *entity;

  const std::string target = resolved_target(fileName);
  std::string temporary;
  velarion::file_descriptor file(create_temporary_beside(target, temporary));
  if (file.get() < 0) return false;

  bool ok = true;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    // Replacing must not loosen or tighten who may read the settings.
    ok = ::fchmod(file.get(), old.st_mode & 07777) == 0;
    // Ownership is copied only when it differs from the process's, and a failed chown is ignored.
    if (ok && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
      (void)!::fchown(file.get(), old.st_uid, old.st_gid);
    }
  }
  const std::string text = content.str();
  // The data reaches the disk before the rename, so the target holds either the old content or the
  // whole new one.
  ok = ok && velarion::write_all(file.get(), text.data(), text.size()) && ::fsync(file.get()) == 0;
  ok = file.close() && ok;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  const velarion::file_descriptor directory(::open(directory_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Syncing the directory makes the rename itself durable; its failure does not change the result.
  if (directory.get() >= 0) (void)::fsync(directory.get());
  return true;
}

std::string ConfigFile::operator[](const std::string& name) const {
  const auto found = index_.find(name);
  if (found == index_.end()) throw VariableAbsentException(name);
  return static_cast<const Variable&>(**found->second).getValue();
}

bool ConfigFile::variableExists(const std::string& name) const { return index_.count(name) != 0; }

void ConfigFile::addVariable(const std::string& name, const std::string& value) {
  const auto found = index_.find(name);
  if (found != index_.end()) {
    // A repeated name only replaces the value and keeps the first position, so a file naming a
    // variable twice keeps the last value in the first place.
    static_cast<Variable&>(**found->second).value = value;
    return;
  }
  auto variable = std::make_shared<Variable>(nullptr, value);
  const auto position = entities_.insert(entities_.end(), variable);
  const auto entry = index_.emplace(name, position).first;
  // The name is set after emplacing so that it points at the index key itself.
  variable->name = &entry->first;
}

void ConfigFile::removeVariable(const std::string& name) {
  const auto found = index_.find(name);
  if (found == index_.end()) throw VariableAbsentException(name);
  entities_.erase(found->second);
  index_.erase(found);
}

void ConfigFile::addComment(const std::string& text) { entities_.push_back(std::make_shared<Comment>(text)); }

bool ConfigFile::commentExists(const std::string& line) const {
  for (const auto& entity : entities_) {
    // get() includes the comment sign, so `line` must too.
    if (entity->getType() == COMMENT && entity->get() == line) return true;
  }
  return false;
}

void ConfigFile::removeComment(const std::string& line) {
  for (auto it = entities_.begin(); it != entities_.end(); ++it) {
    // Only the first matching comment is removed; no match leaves the entities unchanged.
    if ((*it)->getType() == COMMENT && (*it)->get() == line) {
      entities_.erase(it);
      return;
    }
  }
}

void ConfigFile::clear() {
  entities_.clear();
  index_.clear();
  fileName_.clear();
}

}  // namespace vx_config
