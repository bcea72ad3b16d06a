/*
 * Maps outcome classes to exit statuses and request results to classes, and ranks classes so that
 * a batch can keep its most severe outcome.
 */
#include "cli/exit_status.h"

namespace vx_cli {

namespace {

// The batch's order, least severe first.
int severity(outcome_class what) {
  // The ranks follow the batch order, not the enum's numbers: usage is 64 yet ranks below
  // channel_refused (76), and not_reached (75) ranks below usage.
  switch (what) {
    case outcome_class::success:
      return 0;
    case outcome_class::server_refused:
      return 1;
    case outcome_class::not_reached:
      return 2;
    case outcome_class::usage:
      return 3;
    case outcome_class::channel_refused:
      return 4;
    case outcome_class::outcome_unknown:
      return 5;
    case outcome_class::output_failed:
      return 6;
  }
  // A value outside the listed enumerators ranks as the most severe.
  return 6;
}

}  // namespace

int exit_status(outcome_class what, status_set set) {
  // The detailed set exits with the enum's own number, for example 77 for outcome_unknown.
  if (set == status_set::detailed) return static_cast<int>(what);
  return what == outcome_class::success ? 0 : 1;
}

outcome_class class_of(VXGUI::ServerReply result, VXGUI::request_outcome outcome) {
  if (result != VXGUI::Failure) return outcome_class::success;
  switch (outcome) {
    case VXGUI::request_outcome::answered:
      return outcome_class::server_refused;
    case VXGUI::request_outcome::not_started:
      return outcome_class::usage;
    case VXGUI::request_outcome::not_reached:
      return outcome_class::not_reached;
    case VXGUI::request_outcome::channel_refused:
      return outcome_class::channel_refused;
    case VXGUI::request_outcome::incomplete:
      return outcome_class::outcome_unknown;
  }
  return outcome_class::outcome_unknown;
}

// On equal severity a is kept.
outcome_class more_severe(outcome_class a, outcome_class b) { return severity(b) > severity(a) ? b : a; }

}  // namespace vx_cli
