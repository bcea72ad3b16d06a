#include "logging/reporting_types.h"

#include <gtest/gtest.h>

#include "logging/literals.h"

namespace {

using vx_reporting::ConnectionType;
using vx_reporting::LoggingType;

TEST(LoggingReportingTypes, TextsOfBothEnumerations) {
  EXPECT_EQ(vx_reporting::to_string(ConnectionType::TCP), "TCP");
  EXPECT_EQ(vx_reporting::to_string(ConnectionType::UDP), "UDP");
  EXPECT_EQ(vx_reporting::to_string(ConnectionType::UNKNOWN), "UNKNOWN");
  EXPECT_EQ(vx_reporting::to_string(static_cast<ConnectionType>(0)), "UNKNOWN");
  EXPECT_EQ(vx_reporting::to_string(LoggingType::Local), "Local");
  EXPECT_EQ(vx_reporting::to_string(LoggingType::RemoteServer), "RemoteServer");
  EXPECT_EQ(vx_reporting::to_string(static_cast<LoggingType>(0)), "UNKNOWN");
  EXPECT_EQ(vx_reporting::to_string(static_cast<LoggingType>(9)), "UNKNOWN");
  EXPECT_EQ(vx_reporting::all_connection_types(), "TCP, UDP");
  EXPECT_EQ(vx_reporting::all_logging_types(), "Local, LocalSysLog, RemoteSysLog, RemoteServer");
}

TEST(LoggingReportingTypes, FromStringIsExactAndStoresUnknownOnFailure) {
  ConnectionType connection = ConnectionType::TCP;
  EXPECT_TRUE(vx_reporting::from_string("UDP", connection));
  EXPECT_EQ(connection, ConnectionType::UDP);
  EXPECT_FALSE(vx_reporting::from_string("tcp", connection));
  EXPECT_EQ(connection, ConnectionType::UNKNOWN);

  LoggingType logging = LoggingType::Local;
  EXPECT_TRUE(vx_reporting::from_string("RemoteSysLog", logging));
  EXPECT_EQ(logging, LoggingType::RemoteSysLog);
  EXPECT_FALSE(vx_reporting::from_string("Remote", logging));
  EXPECT_EQ(logging, LoggingType::UNKNOWN);
  EXPECT_FALSE(vx_reporting::from_string("UNKNOWN", logging));
}

TEST(LoggingLiterals, SizesAndDurations) {
  using namespace vx_literals;
  EXPECT_EQ(3_MB, 3u * 1048576u);
  EXPECT_EQ(2_KB, 2048u);
  EXPECT_EQ(2_HOUR, 7200u);
  EXPECT_EQ(5_MINUTE, 300u);
  static_assert(std::is_same_v<decltype(1_MB), const std::uint64_t> || std::is_same_v<decltype(1_MB), std::uint64_t>);
}

}  // namespace
