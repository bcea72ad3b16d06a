#include "cli/request_run.h"

#include <exception>
#include <string>

#include "values/message_text.h"

namespace vx_cli {

VXGUI::request_result run_request(const request_fields& fields, const VXGUI::request_options& options) {
  std::string request;
  bool handed_over = false;
  try {
    request = compose_request_utf8(fields);
    const std::string host = vx_values::to_utf8(fields.host);
    handed_over = true;
    VXGUI::request_result result = VXGUI::request_with_outcome(request, host, options);
    wipe(request);
    return result;
  } catch (const std::exception& e) {
    wipe(request);
    // Only the request layer sends, and it never throws; an exception from
    // after the hand-over cannot say that nothing went out.
    return {{VXGUI::Failure, vx_values::from_utf8(e.what())},
            handed_over ? VXGUI::request_outcome::incomplete : VXGUI::request_outcome::not_started};
  } catch (...) {
    wipe(request);
    return {{VXGUI::Failure, vx_values::tr("Unexpected failure of the request")},
            handed_over ? VXGUI::request_outcome::incomplete : VXGUI::request_outcome::not_started};
  }
}

}  // namespace vx_cli
