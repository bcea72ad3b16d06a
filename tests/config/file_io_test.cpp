/*
 * Checks that file_descriptor::close releases its descriptor once, reports true only when it
 * closed one, and leaves get() at -1.
 */
#include "config/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// F_GETFD fails with EBADF only for a closed descriptor.
bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

TEST(FileDescriptor, CloseReleasesOnceAndReportsTheOutcome) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  velarion::file_descriptor file(ends[0]);
  ASSERT_TRUE(is_open(ends[0]));
  EXPECT_TRUE(file.close());
  EXPECT_FALSE(is_open(ends[0]));
  EXPECT_EQ(file.get(), -1) << "owns nothing afterwards";
  EXPECT_FALSE(file.close()) << "nothing left to close";

  velarion::file_descriptor nothing(-1);
  EXPECT_FALSE(nothing.close());
}

}  // namespace
