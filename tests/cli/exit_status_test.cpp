// The exit statuses: the numbers that scripts compare against, the class of
// a request's result, and the order in which a batch's classes rank.

#include "cli/exit_status.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using vx_cli::outcome_class;
using VXGUI::request_outcome;

// Each class, its detailed status and its default one. The numbers are an
// interface: a change here breaks every script that compares them.
TEST(CliExitStatus, NumbersOfBothSets) {
  const struct {
    outcome_class what;
    int detailed;
    int plain;
  } rows[] = {
      {outcome_class::success, 0, 0},          {outcome_class::server_refused, 1, 1},
      {outcome_class::usage, 64, 1},           {outcome_class::output_failed, 74, 1},
      {outcome_class::not_reached, 75, 1},     {outcome_class::channel_refused, 76, 1},
      {outcome_class::outcome_unknown, 77, 1},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(vx_cli::exit_status(r.what, vx_cli::status_set::detailed), r.detailed);
    EXPECT_EQ(vx_cli::exit_status(r.what, vx_cli::status_set::plain), r.plain) << r.detailed;
    // Shells and signals use 126 to 165.
    EXPECT_TRUE(r.detailed < 126 || r.detailed > 165) << r.detailed;
  }
}

TEST(CliExitStatus, ClassOfARequestsResult) {
  const struct {
    VXGUI::ServerReply result;
    request_outcome outcome;
    outcome_class expected;
  } rows[] = {
      {VXGUI::Success, request_outcome::answered, outcome_class::success},
      {VXGUI::Completed, request_outcome::answered, outcome_class::success},
      {VXGUI::Failure, request_outcome::answered, outcome_class::server_refused},
      {VXGUI::Failure, request_outcome::not_started, outcome_class::usage},
      {VXGUI::Failure, request_outcome::not_reached, outcome_class::not_reached},
      {VXGUI::Failure, request_outcome::channel_refused, outcome_class::channel_refused},
      {VXGUI::Failure, request_outcome::incomplete, outcome_class::outcome_unknown},
      // The document decides success: a result other than Failure never
      // exits with a failure's status.
      {VXGUI::Success, request_outcome::incomplete, outcome_class::success},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(vx_cli::class_of(r.result, r.outcome), r.expected) << static_cast<int>(r.expected);
  }
}

// The batch's order, least severe first; more_severe() must agree with it
// for every pair, both ways round.
TEST(CliExitStatus, BatchOrderRanksEveryPair) {
  const std::vector<outcome_class> order = {
      outcome_class::success,         outcome_class::server_refused, outcome_class::not_reached,
      outcome_class::usage,           outcome_class::channel_refused, outcome_class::outcome_unknown,
      outcome_class::output_failed,
  };
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (std::size_t j = 0; j < order.size(); ++j) {
      const outcome_class expected = order[std::max(i, j)];
      EXPECT_EQ(vx_cli::more_severe(order[i], order[j]), expected)
          << static_cast<int>(order[i]) << " and " << static_cast<int>(order[j]);
    }
  }
}

TEST(CliExitStatus, OnlyAnswersAndUnfinishedExchangesMayHaveBeenTaken) {
  EXPECT_TRUE(VXGUI::may_have_been_taken(request_outcome::answered));
  EXPECT_TRUE(VXGUI::may_have_been_taken(request_outcome::incomplete));
  EXPECT_FALSE(VXGUI::may_have_been_taken(request_outcome::not_started));
  EXPECT_FALSE(VXGUI::may_have_been_taken(request_outcome::not_reached));
  EXPECT_FALSE(VXGUI::may_have_been_taken(request_outcome::channel_refused));
}

}  // namespace
