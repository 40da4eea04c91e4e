// The protocol's trace writer and trace state.
#include "remotefs/kfstrace.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <string>

#include "remotefs/kfs_fixture.h"
#include "remotefs/kfsstats.h"

namespace {

using Trace = KfsTest;

// "hh:mm:ss" of the package's clock now (time() may lag the clock it reads by a tick).
std::string clock_now() {
  // The cast drops the fraction of the clock's seconds, which the hh:mm:ss text has no place for.
  std::time_t t = static_cast<std::time_t>(KfsClock());
  std::tm tm{};
  localtime_r(&t, &tm);
  char b[16];
  std::strftime(b, sizeof b, "%H:%M:%S", &tm);
  return b;
}

// The count includes ".", ".." and the descriptor of the directory being read. That surplus is the
// same in every call, so counts may be compared with each other but not taken as exact.
int open_fds() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

TEST_F(Trace, StartState) {
  kfs_trcstart();
  EXPECT_STREQ(kfs_trcstate.file, "");
  EXPECT_EQ(kfs_trcstate.state, 0);
  EXPECT_EQ(kfs_trcstate.maxdata, 256);
}

TEST_F(Trace, LinesGetOneNewlineAndTheTextIsNoFormat) {
  TrcWrite("one");
  TrcWrite("two\n");
  TrcWrite("");
  // A null text writes nothing at all, while empty text writes a newline, so five calls leave four
  // lines.
  TrcWrite(nullptr);
  TrcWrite("%s%n%x");
  EXPECT_EQ(trace_text(), "one\ntwo\n\n%s%n%x\n");
}

TEST_F(Trace, StandardOutputWithoutAFileName) {
  // Starting the state afresh clears the file name the fixture had set, which sends the line to
  // standard output and leaves the trace file empty.
  kfs_trcstart();
  testing::internal::CaptureStdout();
  TrcWrite("to stdout");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to stdout\n");
  EXPECT_EQ(trace_text(), "");
}

TEST_F(Trace, TimePrefixFollowsTheClock) {
  kfs_trcstate.state = TRC_TIME;
  // The clock is read before and after the write and the stamp must lie between the two.
  // Fixed-width times compare as text in the order of the clock within a day.
  const std::string before = clock_now();
  TrcWrite("stamped");
  const std::string after = clock_now();
  const std::string t = trace_text();
  ASSERT_EQ(t.size(), 9u + 8u);
  const std::string stamp = t.substr(0, 8);
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(t.substr(8), " stamped\n");
}

TEST_F(Trace, EnabledAndDisabledLinesAreTimeStamped) {
  EXPECT_EQ(TrcSetState(TRC_TIME), 0);
  EXPECT_EQ(TrcGetState(), TRC_TIME);
  // The closing lines still carry a time stamp, so they are written while the old state applies;
  // the opening lines already follow the new one.
  EXPECT_EQ(TrcSetState(0), TRC_TIME);
  EXPECT_EQ(TrcGetState(), 0);
  const std::string t = trace_text();
  const std::string pat = "[0-9]{2}:[0-9]{2}:[0-9]{2} ";
  EXPECT_TRUE(std::regex_match(
      t, std::regex(pat + "\n" + pat + "KFS Trace: tracing enabled\n" + pat + "\n" + pat + "\n" +
                    pat + "KFS Trace: tracing disabled\n" + pat + "\n")))
      << t;
}

// Lines are written only on the step from zero to nonzero and back. Each call returns the state it
// replaced.
TEST_F(Trace, StateChangesBetweenNonZeroStatesWriteNothing) {
  EXPECT_EQ(TrcSetState(0), 0);
  EXPECT_EQ(trace_text(), "");
  EXPECT_EQ(TrcSetState(TRC_MEMORY), 0);
  EXPECT_EQ(TrcSetState(TRC_MEMORY | TRC_STATS), TRC_MEMORY);
  EXPECT_EQ(TrcSetState(0), TRC_MEMORY | TRC_STATS);
  EXPECT_EQ(trace_text(), "\nKFS Trace: tracing enabled\n\n\nKFS Trace: tracing disabled\n\n");
}

TEST_F(Trace, TestIsTheBitwiseAnd) {
  kfs_trcstate.state = TRC_MESSAGES | TRC_TIME;
  EXPECT_EQ(TrcTest(TRC_MEMORY), 0);
  // The result is the matching bits themselves, not 0 or 1, so callers should test it against
  // zero.
  EXPECT_EQ(TrcTest(TRC_TIME), TRC_TIME);
  EXPECT_EQ(TrcTest(TRC_CLIENT_SIDE_MESSAGES), TRC_CLIENT_SIDE_MESSAGES);
  EXPECT_EQ(TrcTest(TRC_ALL), TRC_MESSAGES | TRC_TIME);
}

TEST_F(Trace, AFileThatCannotBeOpenedLosesTheLineOnly) {
  const std::string bad = dir_ + "/no/such/dir/trace";
  TrcSetFile(bad.c_str());
  // An equal count after the failed write shows that no descriptor was left open.
  const int fds = open_fds();
  TrcWrite("lost");
  EXPECT_EQ(open_fds(), fds);
  TrcSetFile(trace_.c_str());
  TrcWrite("kept");
  EXPECT_EQ(trace_text(), "kept\n");
}

TEST_F(Trace, TheFileIsClosedAfterEveryLine) {
  const int fds = open_fds();
  TrcWrite("first");
  EXPECT_EQ(open_fds(), fds);
  EXPECT_EQ(slurp(trace_), "first\n");  // seen by another reader at once
  TrcWrite("second");
  EXPECT_EQ(slurp(trace_), "first\nsecond\n");
}

TEST_F(Trace, FileNames) {
  // Null keeps the current name. 256 characters is the longest name taken; one of 257 is refused
  // whole rather than clipped, and the earlier name stays. An empty name is stored.
  TrcSetFile(nullptr);
  EXPECT_EQ(std::string(kfs_trcstate.file), trace_);
  const std::string longest(256, 'a');
  TrcSetFile(longest.c_str());
  EXPECT_EQ(std::string(kfs_trcstate.file), longest);
  TrcSetFile(std::string(257, 'b').c_str());
  EXPECT_EQ(std::string(kfs_trcstate.file), longest);
  TrcSetFile("");
  EXPECT_STREQ(kfs_trcstate.file, "");
}

}  // namespace
