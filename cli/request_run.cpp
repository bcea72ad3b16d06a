#include "cli/request_run.h"

#include <exception>
#include <string>

#include "values/message_text.h"

namespace vx_cli {

VXGUI::ResultPair run_request(const request_fields& fields, const VXGUI::request_options& options) {
  std::string request;
  try {
    request = compose_request_utf8(fields);
    const std::string host = vx_values::to_utf8(fields.host);
    VXGUI::ResultPair result = VXGUI::requestOfString(request, host, options);
    wipe(request);
    return result;
  } catch (const std::exception& e) {
    wipe(request);
    return {VXGUI::Failure, vx_values::from_utf8(e.what())};
  } catch (...) {
    wipe(request);
    return {VXGUI::Failure, vx_values::tr("Unexpected failure of the request")};
  }
}

}  // namespace vx_cli
