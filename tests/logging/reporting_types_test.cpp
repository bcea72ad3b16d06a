#include "logging/reporting_types.h"

#include <gtest/gtest.h>


namespace {

using vx_reporting::ConnectionType;
using vx_reporting::LoggingType;

// Every text that to_string writes (and the lists name) reads back as its
// value: the configuration file is written with one and read with the other.
TEST(LoggingReportingTypes, WrittenTextsReadBackAsTheirValues) {
  for (ConnectionType type : {ConnectionType::TCP, ConnectionType::UDP}) {
    ConnectionType read = ConnectionType::UNKNOWN;
    EXPECT_TRUE(vx_reporting::from_string(vx_reporting::to_string(type), read));
    EXPECT_EQ(read, type);
    EXPECT_NE(vx_reporting::all_connection_types().find(vx_reporting::to_string(type)), std::string::npos);
  }
  for (LoggingType type : {LoggingType::Local, LoggingType::LocalSysLog, LoggingType::RemoteSysLog,
                           LoggingType::RemoteServer}) {
    LoggingType read = LoggingType::UNKNOWN;
    EXPECT_TRUE(vx_reporting::from_string(vx_reporting::to_string(type), read));
    EXPECT_EQ(read, type);
    EXPECT_NE(vx_reporting::all_logging_types().find(vx_reporting::to_string(type)), std::string::npos);
  }
  // Values outside the enumerations have no text of their own.
  EXPECT_EQ(vx_reporting::to_string(static_cast<ConnectionType>(0)), "UNKNOWN");
  EXPECT_EQ(vx_reporting::to_string(static_cast<LoggingType>(9)), "UNKNOWN");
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

}  // namespace
