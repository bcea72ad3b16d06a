/*
 * Tests how the command-line tool obtains a password: from a file named by the file variable, from
 * a descriptor named by the fd variable, or from standard input. It also tests how
 * resolve_password puts that password in place of a lone "-" argument. read_settings captures the
 * environment, and read_password, resolve_password and the batch variant then act on those
 * settings. Failure texts must name the file or descriptor but never the content, and a file that
 * others can read is still used but produces a warning.
 */
#include "cli/password_source.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cli/request_mask.h"
#include "tests/support/temp_root.h"

namespace {

namespace fs = std::filesystem;

// A temporary directory, and the password variables unset around each test.
class CliPasswordSource : public ::testing::Test {
 protected:
  // Unsetting both variables in the constructor keeps the caller's environment from choosing a
  // source. Unsetting them again in the destructor keeps one test's choice from reaching the next
  // test.
  CliPasswordSource() : directory_(vx_test::make_temp_directory("vx_password_")) { clear_variables(); }
  ~CliPasswordSource() override {
    clear_variables();
    // The error_code overload keeps cleanup from throwing inside a destructor.
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  static void clear_variables() {
    ::unsetenv(vx_cli::password_file_variable);
    ::unsetenv(vx_cli::password_fd_variable);
  }

  std::string file_with(const std::string& name, const std::string& content) const {
    const fs::path path = directory_ / name;
    // Binary mode writes the content byte for byte, so \r\n and NUL bytes reach the file
    // unchanged. The temporary stream is closed at the end of the statement, so the file is
    // complete before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }

  fs::path directory_;
};

// A pipe whose read end holds `content` and then ends.
struct filled_pipe {
  // The write end is closed once the pipe is filled, so a reader sees end of input right after the
  // content. A failure aborts the process because a constructor cannot use ASSERT. The write is
  // not retried, so the content has to fit in one write.
  explicit filled_pipe(const std::string& content) {
    if (::pipe2(fds, O_CLOEXEC) != 0) std::abort();
    if (::write(fds[1], content.data(), content.size()) != static_cast<ssize_t>(content.size())) std::abort();
    ::close(fds[1]);
  }
  ~filled_pipe() { ::close(fds[0]); }
  int read_end() const { return fds[0]; }
  int fds[2];
};

std::string utf8(const vx_values::text& t) { return vx_values::to_utf8(t); }

std::string password_of(const vx_cli::password_reading& reading) {
  // When no password came, the failure text is reported. An empty string is then returned so that
  // the comparison fails instead of dereferencing an empty optional.
  EXPECT_TRUE(reading.password.has_value()) << utf8(reading.failure);
  return reading.password ? utf8(*reading.password) : std::string();
}

TEST_F(CliPasswordSource, FileGivesItsFirstLineWithoutTheLineEnd) {
  struct row {
    const char* content;
    const char* password;
  };
  // Only the first line counts, and only its trailing \n or \r\n is removed. Blanks, UTF-8 bytes
  // and a lone "-" pass through unchanged.
  const row rows[] = {
      {"secret\nsecond line\n", "secret"},
      {"secret", "secret"},              // a last line without a line end
      {"secret\r\n", "secret"},          // written on another system
      {"-\n", "-"},                      // the one way to send the password "-"
      {"\n", ""},                        // an empty line is an empty password
      {" pass word \n", " pass word "},  // blanks belong to the password
      {"p\xc3\xa4ss\n", "p\xc3\xa4ss"},  // UTF-8
  };
  for (const row& r : rows) {
    EXPECT_EQ(password_of(vx_cli::read_password_file(file_with("pw", r.content))), r.password) << r.content;
  }
}

TEST_F(CliPasswordSource, FileFailuresNameTheFileAndNeverTheContent) {
  const std::string missing = (directory_ / "missing").string();
  // long_line is one byte over password_max_bytes and must fail; longest is exactly at the limit
  // and must succeed. The expected message puts that limit at 4096.
  const std::string long_line = file_with("long", std::string(vx_cli::password_max_bytes + 1, 'x') + "\n");
  const std::string longest = file_with("longest", std::string(vx_cli::password_max_bytes, 'y') + "\n");
  struct row {
    std::string path;
    std::string expected;
  };
  const row rows[] = {
      {missing, "Cannot read the password file " + missing + ": No such file or directory"},
      {file_with("empty", ""), "The password file " + (directory_ / "empty").string() + " is empty"},
      {directory_.string(), "Cannot read the password from the password file " + directory_.string() +
                                ": Is a directory"},
      {long_line, "The password from the password file " + long_line + " is longer than 4096 bytes"},
      {file_with("nul", std::string("se\0cret\n", 8)),
       "The password from the password file " + (directory_ / "nul").string() + " holds a NUL byte"},
  };
  for (const row& r : rows) {
    const auto reading = vx_cli::read_password_file(r.path);
    EXPECT_FALSE(reading.password.has_value()) << r.path;
    EXPECT_EQ(utf8(reading.failure), r.expected);
    // No failure may quote the file's content; "xxxx" would appear only if the over-long line
    // leaked into the message.
    EXPECT_FALSE(vx_values::contains(reading.failure, u"xxxx"));
  }
  EXPECT_EQ(password_of(vx_cli::read_password_file(longest)).size(), vx_cli::password_max_bytes);
}

// A password file that group or others could read was used without a word.
TEST_F(CliPasswordSource, FileReadableByOthersIsUsedWithAWarningNamingFileAndMode) {
  struct row {
    fs::perms mode;
    const char* expected_mode;  // in the warning, or empty for none
  };
  // Owner-only modes give no warning. Adding group read gives 0640, and adding others read as well
  // gives 0644, written in octal in the warning.
  const row rows[] = {
      {fs::perms::owner_read | fs::perms::owner_write, ""},
      {fs::perms::owner_read, ""},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read, "0640"},
      {fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
       "0644"},
  };
  for (const row& r : rows) {
    const std::string path = file_with("pw", "secret\n");
    fs::permissions(path, r.mode);
    const auto reading = vx_cli::read_password_file(path);
    EXPECT_EQ(password_of(reading), "secret");
    if (*r.expected_mode == '\0') {
      EXPECT_EQ(reading.warning, "");
    } else {
      EXPECT_EQ(reading.warning, "Warning: the password file " + path + " has mode " + r.expected_mode +
                                     ", which lets others than its owner read it; chmod go-rwx makes it private");
    }
    // Whatever the mode, the warning never contains the password.
    EXPECT_EQ(reading.warning.find("secret"), std::string::npos);
    fs::remove(path);
  }
  // Pipes and other special files carry no meaningful mode.
  filled_pipe pipe("secret\n");
  // Reading through /dev/fd/N reaches the pipe, which counts as a special file and so gets no mode
  // warning.
  EXPECT_EQ(vx_cli::read_password_file("/dev/fd/" + std::to_string(pipe.read_end())).warning, "");
}

TEST_F(CliPasswordSource, DescriptorGivesOneLineAndLeavesTheRest) {
  filled_pipe pipe("first\nsecond\n");
  // Reading twice from one pipe gives consecutive lines, which shows the reader takes at most one
  // line from the descriptor.
  EXPECT_EQ(password_of(vx_cli::read_password_descriptor(pipe.read_end())), "first");
  // Whoever shares the descriptor still finds what followed the line.
  EXPECT_EQ(password_of(vx_cli::read_password_descriptor(pipe.read_end())), "second");

  const auto ended = vx_cli::read_password_descriptor(pipe.read_end());
  EXPECT_FALSE(ended.password.has_value());
  EXPECT_EQ(utf8(ended.failure),
            "The password descriptor " + std::to_string(pipe.read_end()) + " gave no password (end of input)");

  // Both ends are closed at once, so closed[0] holds a number that names no open descriptor, as
  // long as nothing reuses it before the call.
  int closed[2];
  ASSERT_EQ(::pipe(closed), 0);
  ::close(closed[0]);
  ::close(closed[1]);
  const auto not_open = vx_cli::read_password_descriptor(closed[0]);
  EXPECT_FALSE(not_open.password.has_value());
  EXPECT_EQ(utf8(not_open.failure),
            "The password descriptor " + std::to_string(closed[0]) + " is not open");
}

TEST_F(CliPasswordSource, StandardInputThatIsNoTerminalIsReadAsItComes) {
  filled_pipe pipe("from a pipe\n");
  int prompt[2];
  // The prompt pipe is non-blocking, so reading it fails at once instead of hanging. That failure
  // shows nothing was written as a prompt while the input was a pipe.
  ASSERT_EQ(::pipe2(prompt, O_CLOEXEC | O_NONBLOCK), 0);
  EXPECT_EQ(password_of(vx_cli::read_password_standard_input(pipe.read_end(), prompt[1])), "from a pipe");
  char buffer[16];
  EXPECT_LT(::read(prompt[0], buffer, sizeof buffer), 0) << "no prompt without a terminal";
  ::close(prompt[0]);
  ::close(prompt[1]);

  filled_pipe empty("");
  // An empty pipe ends at once. That is a failure, not an empty password, unlike a file holding
  // just "\n".
  const auto ended = vx_cli::read_password_standard_input(empty.read_end(), 2);
  EXPECT_FALSE(ended.password.has_value());
  EXPECT_EQ(utf8(ended.failure), "Standard input ended before a password line");
}

TEST_F(CliPasswordSource, EnvironmentChoosesFileThenDescriptor) {
  const std::string file = file_with("pw", "from the file\n");
  filled_pipe pipe("from the descriptor\n");
  const std::string fd = std::to_string(pipe.read_end());

  ::setenv(vx_cli::password_file_variable, file.c_str(), 1);
  ::setenv(vx_cli::password_fd_variable, fd.c_str(), 1);
  // With both variables set, the file is the one read.
  EXPECT_EQ(password_of(vx_cli::read_password(vx_cli::read_settings())), "from the file");

  // An empty file variable counts as unset.
  ::setenv(vx_cli::password_file_variable, "", 1);
  EXPECT_EQ(password_of(vx_cli::read_password(vx_cli::read_settings())), "from the descriptor");

  // These values fail for non-digits, trailing characters, a sign, a leading blank, and a number
  // too large for any integer. The failure quotes the value exactly as it was given.
  for (const char* wrong : {"x", "3x", "-1", " 3", "99999999999999999999"}) {
    ::setenv(vx_cli::password_fd_variable, wrong, 1);
    const auto reading = vx_cli::read_password(vx_cli::read_settings());
    EXPECT_FALSE(reading.password.has_value()) << wrong;
    EXPECT_EQ(utf8(reading.failure),
              std::string("VX_COMMAND_PASSWORD_FD must be the number of an open file descriptor, not: ") + wrong);
  }
}

vx_cli::request_fields request_with(const char* password) {
  // Builds the fields in command-line order: host, message, user, password, and one extra
  // argument.
  return vx_cli::fields_of_command_line({u"host", u"LIST", u"bob", vx_values::from_utf8(password), u"extra"});
}

TEST_F(CliPasswordSource, OnlyALoneDashIsReplaced) {
  ::setenv(vx_cli::password_file_variable, file_with("pw", "s3cret\n").c_str(), 1);
  const vx_cli::settings chosen = vx_cli::read_settings();
  // An empty result from resolve_password means no failure. Values merely resembling "-" are left
  // exactly as given.
  for (const char* kept : {"--", "", "-x", " -", "secret"}) {
    vx_cli::request_fields fields = request_with(kept);
    EXPECT_FALSE(vx_cli::resolve_password(fields, chosen).has_value());
    EXPECT_EQ(fields.password, vx_values::from_utf8(kept));
  }
  vx_cli::request_fields fields = request_with("-");
  EXPECT_FALSE(vx_cli::resolve_password(fields, chosen).has_value());
  EXPECT_EQ(fields.password, u"s3cret");
  // The replacement touches only the password field; the extra argument stays in place.
  EXPECT_EQ(fields.arguments, vx_values::text_list{u"extra"});
  // The trace masks the password that was read like one given as an argument.
  EXPECT_FALSE(vx_values::contains(vx_cli::masked_request(fields), u"s3cret"));
}

TEST_F(CliPasswordSource, FailureLeavesTheFieldsAlone) {
  ::setenv(vx_cli::password_file_variable, (directory_ / "missing").c_str(), 1);
  vx_cli::request_fields fields = request_with("-");
  // A missing file makes resolve_password return the read failure and keep "-" in the password
  // field.
  const auto failure = vx_cli::resolve_password(fields, vx_cli::read_settings());
  ASSERT_TRUE(failure.has_value());
  EXPECT_TRUE(vx_values::starts_with(*failure, u"Cannot read the password file "));
  EXPECT_EQ(fields.password, u"-");
}

// A batch took the first request line for the password: its standard input
// carries the requests.
TEST_F(CliPasswordSource, BatchRefusesDescriptorZeroAndStillTakesAFileFirst) {
  ::setenv(vx_cli::password_fd_variable, "0", 1);
  // Descriptor 0 is refused here even though the variable names it. With the file variable also
  // set, the file is read and the refused descriptor no longer matters.
  const auto refused = vx_cli::read_password_without_standard_input(vx_cli::read_settings());
  EXPECT_FALSE(refused.password.has_value());
  EXPECT_EQ(utf8(refused.failure),
            "VX_COMMAND_PASSWORD_FD names descriptor 0, standard input, which carries the requests of a batch: "
            "name another descriptor or a password file");
  ::setenv(vx_cli::password_file_variable, file_with("pw", "from the file\n").c_str(), 1);
  EXPECT_EQ(password_of(vx_cli::read_password_without_standard_input(vx_cli::read_settings())), "from the file");
}

}  // namespace
