#include "cli/request_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "cli/command_line.h"
#include "cli/jsoncomposing.h"
#include "cli/time_limit.h"
#include "values/message_text.h"

namespace vx_cli {

namespace {

using vx_values::tr;

// The Failure pair for a bound that is not a whole number of seconds.
VXGUI::ResultPair bad_setting(const char* variable, const seconds_setting& setting) {
  return {VXGUI::Failure, vx_values::args(tr("%1 must be a whole number of seconds, not: %2"),
                                          {vx_values::latin1(variable), vx_values::from_utf8(setting.text)})};
}

}  // namespace

std::variant<vx_channel::exchange_bounds, VXGUI::ResultPair> exchange_bounds_from_environment() {
  const auto whole = read_seconds_setting(exchange_timeout_variable);
  if (!whole.bound) return bad_setting(exchange_timeout_variable, whole);
  const auto connect = read_seconds_setting(connect_timeout_variable, vx_channel::default_connect_bound);
  if (!connect.bound) return bad_setting(connect_timeout_variable, connect);
  return vx_channel::exchange_bounds{*whole.bound, *connect.bound};
}

VXGUI::ResultPair run_request(const vx_values::text_list& arguments, const VXGUI::request_options& options) {
  try {
    const std::string request = vx_values::to_utf8(compose_request(arguments));
    const std::string host = vx_values::to_utf8(arguments.at(0));
    return VXGUI::requestOfString(request, host, options);
  } catch (const std::exception& e) {
    return {VXGUI::Failure, vx_values::from_utf8(e.what())};
  } catch (...) {
    return {VXGUI::Failure, tr("Unexpected failure of the request")};
  }
}

namespace {

// Standard output as a sink of the document's pieces; after a failed write
// the rest is dropped and the first error kept.
struct standard_output {
  bool failed = false;
  int error = 0;

  static void write(void* context, std::string_view piece) {
    auto& out = *static_cast<standard_output*>(context);
    if (out.failed) return;
    errno = 0;
    if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) {
      out.failed = true;
      out.error = errno;
    }
  }

  // Flushes; when anything failed, says so on standard error (since the
  // caller sees no document) and returns false.
  bool finish(bool request_sent) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !failed) return true;
    const int error = failed ? this->error : errno;
    std::fprintf(stderr, "vx_command: the result document could not be written to standard output%s%s%s\n",
                 error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "",
                 request_sent ? " (the request itself was sent)" : "");
    return false;
  }
};

}  // namespace

bool print_document(const std::string& document, bool request_sent) {
  standard_output out;
  standard_output::write(&out, document);
  standard_output::write(&out, "\n");
  return out.finish(request_sent);
}

bool print_document(const VXGUI::ResultPair& result, bool request_sent) {
  standard_output out;
  {
    vx_values::json_writer writer(standard_output::write, &out);
    VXGUI::writeJsonFromResultPair(result, writer);
    writer.raw('\n');
  }
  return out.finish(request_sent);
}

}  // namespace vx_cli
