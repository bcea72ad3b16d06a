/*
 * Tests how a VxLogStream statement is routed and rendered: which destinations get it under each
 * strategy and mask, when it falls back to standard output, its prefix and per-statement
 * formatting, colouring per destination type and level, the threshold, disabling and a throwing
 * destination. Destinations are RecordingLogger objects that keep their texts in a shared Record,
 * so a test can read them once the statement expression has finished. The static default list is
 * emptied before each test, so every test adds the defaults it needs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>

#include "tests/logging/logging_test_support.h"

namespace {

using namespace VxDestination;
using logging_test::Record;
using logging_test::recorder;
using logging_test::StreamCapture;
using Strategy = VxDestinationStrategy::destinationStrategy;

class LoggingStream : public logging_test::LoggingFixture {
 protected:
  void SetUp() override {
    LoggingFixture::SetUp();
    // default_loggers_ is static, so without clearing it, destinations from an earlier test would
    // still receive text and the fallback could never be reached.
    VxLogStream::default_loggers_.clear();
  }
  // The list owns the new destination; the caller keeps only the Record to read counts from.
  static std::shared_ptr<Record> add_default(DestinationType type = SERVER_LOGGER) {
    auto record = std::make_shared<Record>();
    VxLogStream::default_loggers_.push_back(recorder(type, record));
    return record;
  }
  static std::shared_ptr<Record> add_mask(VxLogLvl::MaskLevel mask) {
    auto record = std::make_shared<Record>();
    // A failed registration fails the test here rather than showing up later as a wrong count.
    EXPECT_TRUE(VxLogStream::add_mask_logger(mask, recorder(SERVER_LOGGER, record)));
    return record;
  }
};

TEST_F(LoggingStream, UnclaimedStatementWithoutDestinationsGoesToStandardOutput) {
  {
    // StreamCapture swaps std::cout's buffer only for this block, so the text is read before the
    // original buffer comes back.
    StreamCapture out(std::cout);
    VxLogStream(VxLogLvl::Info) << "nowhere else" << std::endl;
    EXPECT_NE(out.text().find("Info: nowhere else\n"), std::string::npos) << out.text();
  }
  {
    // A first matching mask entry with an empty list leaves it unclaimed.
    VxLogStream::log_level_mask_default_loggers_[VxLogLvl::ErrorMask];
    // The later entry counting one shows the statement was still delivered there, even though the
    // empty ErrorMask entry left it unclaimed.
    auto later = add_mask(VxLogLvl::InfoMask);
    StreamCapture out(std::cout);
    VxLogStream(VxLogLvl::Error) << "still unclaimed";
    EXPECT_NE(out.text().find("still unclaimed"), std::string::npos);
    EXPECT_EQ(later->count(), 1u);  // AllDestinations still reaches the later entry
  }
  {
    // Once a default destination exists, an unclaimed statement goes to it and standard output
    // stays empty.
    auto record = add_default();
    StreamCapture out(std::cout);
    VxLogStream(VxLogLvl::Info) << "to the default";
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(record->count(), 1u);
  }
}

TEST_F(LoggingStream, ClaimedByAMaskIsNotWrittenToStandardOutput) {
  // A matching mask destination claims the Warning statement, so the fallback writes nothing.
  auto record = add_mask(VxLogLvl::WarningMask);
  StreamCapture out(std::cout);
  VxLogStream(VxLogLvl::Warning) << "claimed";
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(record->count(), 1u);
}

TEST_F(LoggingStream, PrefixHasLocalTimeOptionalTagAndLevel) {
  auto record = add_default();
  // The line feed from std::endl stays in the recorded text; the other two statements end without
  // one.
  VxLogStream(VxLogLvl::Error) << "text " << 42 << std::endl;
  // tag_ is static, so it is cleared again for the following statements. A set tag adds the
  // process id in brackets after the tag.
  VxLogStream::tag_ = "vx_tool";
  VxLogStream(VxLogLvl::Info) << "tagged";
  VxLogStream::tag_.clear();
  // 0x5 is not a single level, so the prefix names it Unknown.
  VxLogStream(static_cast<VxLogLvl::Level>(0x5)) << "odd level";
  const auto texts = record->snapshot();
  ASSERT_EQ(texts.size(), 3u);
  // The stamp is local time to the second, in square brackets, followed by a space.
  const std::string stamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] )";
  EXPECT_TRUE(std::regex_match(texts[0], std::regex(stamp + "Error: text 42\n"))) << texts[0];
  EXPECT_TRUE(std::regex_match(texts[1], std::regex(stamp + "vx_tool\\[" + std::to_string(::getpid()) + "\\] Info: tagged")))
      << texts[1];
  EXPECT_TRUE(std::regex_match(texts[2], std::regex(stamp + "Unknown: odd level"))) << texts[2];
}

TEST_F(LoggingStream, EachStatementStartsWithDefaultFormatting) {
  auto record = add_default();
  // hex and showbase must not carry over, so the next statement prints 255 in decimal.
  VxLogStream(VxLogLvl::Info) << std::hex << std::showbase << 255;
  VxLogStream(VxLogLvl::Info) << 255 << ' ' << 1.5;
  const auto texts = record->snapshot();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find(": 0xff"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find(": 255 1.5"), std::string::npos) << texts[1];
}

// One rendering row: the level, destination type and colour flag passed to write_to_loggers, the
// input text, and the exact text the destination must receive.
struct RenderCase {
  const char* label;
  VxLogLvl::Level level;
  DestinationType type;
  bool colour;
  const char* text;
  const char* written;
};

// Names the case in test listings.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.label; }

class LoggingRendering : public ::testing::TestWithParam<RenderCase> {};

TEST_P(LoggingRendering, ColourOnlyWhereTypeAndLevelHaveOne) {
  const RenderCase& c = GetParam();
  // Console colours are asked for, whatever the test's own output is.
  logging_test::ScopedVariable no_color("NO_COLOR", nullptr);
  VxLogStream::console_colours_.store(ConsoleColours::Always);
  auto record = std::make_shared<Record>();
  VxLogStream::Loggers loggers;
  loggers.push_back(recorder(c.type, record));
  // Calls the writer directly, without the threshold or the prefix, so only rendering is checked.
  VxLogStream::write_to_loggers(c.text, c.level, loggers, c.colour);
  // console_colours_ is static, so Auto is put back for later tests.
  VxLogStream::console_colours_.store(ConsoleColours::Auto);
  EXPECT_EQ(record->snapshot(), std::vector<std::string>{c.written});
}

// Coloured text is trimmed and each run of blanks becomes one space, so "  a  b \n" at Error
// becomes red "a b" plus a line feed. Every inner line is coloured on its own, and a run that
// begins with a blank also swallows a line feed, joining " a \t\n b" into one line. Info, Debug1,
// the syslog and server types, and a false flag all leave the text untouched.
INSTANTIATE_TEST_SUITE_P(
    Logging, LoggingRendering,
    ::testing::Values(
        RenderCase{"info_unchanged", VxLogLvl::Info, FILE_LOGGER, true, "  a  b \n", "  a  b \n"},
        RenderCase{"error_trimmed_and_reduced", VxLogLvl::Error, FILE_LOGGER, true, "  a  b \n",
                   "\033[1;31ma b\033[0m\n"},
        RenderCase{"inner_line_feed_recoloured", VxLogLvl::Error, STDOUT_LOGGER, true, "l1\nl2\n",
                   "\033[1;31ml1\033[0m\n\033[1;31ml2\033[0m\n"},
        RenderCase{"run_starting_with_blank_swallows_line_feed", VxLogLvl::Error, FILE_LOGGER, true, " a \t\n b",
                   "\033[1;31ma b\033[0m\n"},
        RenderCase{"warning_on_stderr", VxLogLvl::Warning, STDERR_LOGGER, true, "w", "\033[1;33mw\033[0m\n"},
        RenderCase{"debug_white", VxLogLvl::Debug, FILE_LOGGER, true, "d\n", "\033[1;97md\033[0m\n"},
        RenderCase{"debug1_has_no_colour", VxLogLvl::Debug1, FILE_LOGGER, true, "d\n", "d\n"},
        RenderCase{"syslog_never_coloured", VxLogLvl::Error, SYSLOG_LOGGER, true, "e\n", "e\n"},
        RenderCase{"remote_syslog_never_coloured", VxLogLvl::Error, REMOTE_SYSLOG_LOGGER, true, "e\n", "e\n"},
        RenderCase{"server_never_coloured", VxLogLvl::Warning, SERVER_LOGGER, true, "e\n", "e\n"},
        RenderCase{"colour_flag_off", VxLogLvl::Error, FILE_LOGGER, false, " e \n", " e \n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoggingStream, ThresholdAppliesToStatementsMadeDirectly) {
  auto record = add_default();
  // At a FuncAll threshold only the FuncDetail statement reaches the default; the Error statement
  // does not.
  VxLogStream::global_log_level_.store(VxLogLvl::FuncAll);
  VxLogStream(VxLogLvl::Error) << "below FuncAll";
  VxLogStream(VxLogLvl::FuncDetail) << "within";
  EXPECT_EQ(record->count(), 1u);
}

// One strategy row: whether the statement has its own destination, whether the first mask matches
// Info, and which of the three recorders must get the text.
struct StrategyCase {
  const char* label;
  Strategy strategy;
  bool own;
  bool mask_matches;
  // Which of own, default, mask received the text.
  bool to_own;
  bool to_default;
  bool to_mask;
};

// Names the case in test listings.
void PrintTo(const StrategyCase& c, std::ostream* out) { *out << c.label; }

class LoggingStrategy : public LoggingStream, public ::testing::WithParamInterface<StrategyCase> {};

TEST_P(LoggingStrategy, ChoosesDestinations) {
  const StrategyCase& c = GetParam();
  auto defaults = add_default();
  auto mask = add_mask(c.mask_matches ? VxLogLvl::InfoMask : VxLogLvl::FuncAll);
  // FuncAll never matches Info; this mask checks that non-matching destinations get no text but
  // are still finalised.
  auto other_mask = add_mask(VxLogLvl::FuncAll);
  auto own = std::make_shared<Record>();
  if (c.own) {
    VxLogStream(VxLogLvl::Info, c.strategy, recorder(SERVER_LOGGER, own)) << "x";
  } else {
    VxLogStream(VxLogLvl::Info, c.strategy) << "x";
  }
  EXPECT_EQ(own->count(), c.to_own ? 1u : 0u);
  EXPECT_EQ(defaults->count(), c.to_default ? 1u : 0u);
  EXPECT_EQ(mask->count(), c.to_mask ? 1u : 0u);
  EXPECT_EQ(other_mask->count(), 0u);
  // Every destination is finalised, matching or not.
  EXPECT_EQ(defaults->finalized, 1);
  EXPECT_EQ(other_mask->finalized, 1);
  if (c.own) {
    EXPECT_EQ(own->finalized, 1);
  }
}

// AllDestinations reaches every present target. MostSpecific uses only the first present one among
// own destination, matching mask and defaults. An unrecognised strategy value delivers to none of
// them.
INSTANTIATE_TEST_SUITE_P(
    Logging, LoggingStrategy,
    ::testing::Values(
        StrategyCase{"all_everything", VxDestinationStrategy::AllDestinations, true, true, true, true, true},
        StrategyCase{"all_unclaimed", VxDestinationStrategy::AllDestinations, false, false, false, true, false},
        StrategyCase{"specific_own_only", VxDestinationStrategy::MostSpecific, true, true, true, false, false},
        StrategyCase{"specific_mask_not_defaults", VxDestinationStrategy::MostSpecific, false, true, false, false, true},
        StrategyCase{"specific_unclaimed_defaults", VxDestinationStrategy::MostSpecific, false, false, false, true,
                     false},
        StrategyCase{"unknown_strategy_writes_nothing", static_cast<Strategy>(7), true, true, false, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LoggingStream, StatementWhileDisabledIsDropped) {
  auto record = add_default();
  // A statement made while logging is disabled is dropped, and no synchronous writer may stay
  // counted as in progress.
  VxLogStream::disable_logging();
  VxLogStream(VxLogLvl::Error) << "dropped";
  VxLogStream::enable_logging();
  EXPECT_EQ(record->count(), 0u);
  EXPECT_EQ(VxLogStream::sync_writers_in_progress.load(), 0u);
}

// A file-type destination whose every write throws.
class ThrowingLogger : public VxLogger {
 public:
  ThrowingLogger() : VxLogger(FILE_LOGGER) {}

 protected:
  std::int32_t write_log_impl(const vx_unistring_t&) override { throw std::runtime_error("broken destination"); }
};

TEST_F(LoggingStream, AFailingDestinationDoesNotEscapeTheStatement) {
  VxLogStream::default_loggers_.push_back(std::make_unique<ThrowingLogger>());
  // The exception must not leave the statement, and the writer count must fall back to zero, so no
  // writer is left marked in progress.
  EXPECT_NO_THROW({ VxLogStream(VxLogLvl::Error) << "survives"; });
  EXPECT_EQ(VxLogStream::sync_writers_in_progress.load(), 0u);
}

}  // namespace
