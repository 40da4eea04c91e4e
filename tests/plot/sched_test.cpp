// The plot scheduler start: schreq and plt_schstart with a real child program.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "base/instroot.h"
#include "base/ipcreg.h"
#include "ipc/ipc_testutil.h"
#include "plot/pltreqfil.h"
#include "plot/pltsch.h"
#include "plt_script.h"
#include "support/tempdir.h"
#include "tavrin.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own registry key, root directory and local directory. The started program is
// a real child that inherits the environment, so the guards must hold their values before any
// start.
class SchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = ipctest::test_key();
    ipctest::remove_registry(key_);
    sys_ipcforget();
    sys_ipcsetkey(key_);
    sys_ipcsetdelay(0);
    root_env_.set(root_.path);
    local_env_.set(local_.path);
    out_env_.set(root_ / "argv.txt");
    key_env_.set(std::to_string(key_));
    mode_env_.set("release");
    fs::create_directories(root_ / "BIN");
    fs::create_directories(root_ / "PLOT/REQUESTS");
    rootcache_start();
    blkall();
  }
  void TearDown() override {
    // The state held in this process goes first, then the registry, and the check after it fails a
    // test that leaves the registry behind.
    sys_ipcforget();
    ipctest::remove_registry(key_);
    EXPECT_FALSE(ipctest::registry_exists(key_));
    rootcache_start();
  }
  void install(const std::string& name) const {
    fs::copy_file(TAVRIN_TESTSCHED, root_ / ("BIN/" + name), fs::copy_options::overwrite_existing);
  }
  std::string out() const { return root_ / "argv.txt"; }
  int32_t key_ = 0;
  TempDir root_, local_;
  // Members are destroyed in reverse order, so these guards go before the directories whose paths
  // they hold.
  EnvGuard root_env_{"ZLD_ROOT"}, local_env_{"ZLD_LOCAL"}, out_env_{"TAVRIN_SCHED_OUT"},
      key_env_{"TAVRIN_SCHED_KEY"}, mode_env_{"TAVRIN_SCHED_MODE"};
};

// schreq gets writable copies of the names. The status starts at -9, which no test expects, so a
// call that leaves it unset cannot pass as 1 or -1.
int32_t schreq_of(const std::string& file, const std::string& program) {
  std::string f = file, p = program;
  int32_t st = -9;
  schreq(f.data(), p.data(), &st);
  return st;
}

// Blocks until every child has ended; waitpid then returns -1 and the loop stops.
void reap_all() {
  while (waitpid(-1, nullptr, 0) > 0) {
  }
}

TEST_F(SchedTest, SchreqRunsTheProgramUnderBinOnTheRequestPath) {
  install("sched");
  key_env_.clear();
  EXPECT_EQ(schreq_of("bob    I.003", "sched"), 1);
  const std::string argv = plt_waitfile(out());
  reap_all();
  EXPECT_EQ(argv, root_.path + "/BIN/sched\n-rd\n" + root_.path + "/PLOT/REQUESTS/bob    I.003\n");
}

TEST_F(SchedTest, SchreqTakesTheLocalRequestDirectoryWhenItExists) {
  install("sched");
  key_env_.clear();
  // SetUp makes the request directory under the root only. Once this one exists too, the expected
  // path moves to the local side while the program still comes from the root.
  fs::create_directories(local_ / "PLOT/REQUESTS");
  rootcache_start();
  EXPECT_EQ(schreq_of("bob    I.000", "sched"), 1);
  const std::string argv = plt_waitfile(out());
  reap_all();
  EXPECT_EQ(argv, root_.path + "/BIN/sched\n-rd\n" + local_.path + "/PLOT/REQUESTS/bob    I.000\n");
}

TEST_F(SchedTest, SchreqMissingOrRefusedNamesStartNothing) {
  install("sched");
  key_env_.clear();
  EXPECT_EQ(schreq_of("bob    I.000", "missing"), -1);
  struct {
    const char* file;
    const char* program;
  } refused[] = {{"bob    I.000", "../sched"}, {"bob    I.000", "a/sched"},
                 {"bob    I.000", "..sched"},  {"bob    I.000", "sched\n"},
                 {"bob    I.000", "sched67890X"}, {"bob    I.000", ""},
                 {"../x", "sched"},           {"a/b", "sched"},
                 {"x\ny", "sched"},           {"", "sched"}};
  for (auto c : refused) EXPECT_EQ(schreq_of(c.file, c.program), -1) << c.file << "|" << c.program;
  // Gives a wrongly started child time to create its output; an immediate check could pass too
  // early.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(out())) << "no scheduler ran";
  reap_all();
  EXPECT_EQ(schreq_of("bob    I.000", "sched67890"), -1) << "ten characters, not installed";
}

// Each way the scheduler can behave ends the wait, and no semaphore set remains.
TEST_F(SchedTest, SchstartReturnsWhateverTheSchedulerDoes) {
  install("pltschex");
  // Times are in seconds. "release" and "exit" must return within 20 although the wait allows 60,
  // so the timeout cannot be what ended them. "never" must last at least 0.7 of its 0.8.
  struct Case {
    const char* mode;
    int32_t wait_ms;
    double at_least, below;
  } cases[] = {{"release", 60000, 0, 20}, {"exit", 60000, 0, 20}, {"never", 800, 0.7, 20}};
  for (const Case& c : cases) {
    // The last mode's file would otherwise satisfy plt_waitfile before the new child has written.
    fs::remove(out());
    mode_env_.set(c.mode);
    auto r = ipctest::run_child([&] {
      plt_schsetwait(c.wait_ms);
      // Only the first 12 characters count: 3 letters, 4 blanks and "I.004", so the "xxxx" must
      // not reach the program.
      const char name[] = "bob    I.004xxxx";
      const auto t0 = std::chrono::steady_clock::now();
      plt_schstart(12, name);
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      CHILD_CHECK(took >= c.at_least && took < c.below);
      const std::string argv = plt_waitfile(out());
      CHILD_CHECK(argv.rfind(root_.path + "/BIN/pltschex\nbob    I.004\nset ", 0) == 0);
      const int id = std::atoi(argv.c_str() + argv.rfind("set ") + 4);
      CHILD_CHECK(id >= 0);
      CHILD_CHECK(!ipctest::semset_exists(id));
      CHILD_CHECK(sys_ipcstate.nsemsets == 0);
      // A scheduler that never releases is still running: end it by its id.
      for (int32_t pid : sys_ipcstate.child)
        if (pid > 0) kill(pid, SIGTERM);
      int32_t st = 0;
      sys_ipcclean(st);
      return 0;
    }, 60);
    EXPECT_EQ(r.status, 0) << c.mode << ": " << r.err;
  }
}

TEST_F(SchedTest, SchstartMissingAtTheFirstCallStaysSilent) {
  auto r = ipctest::run_child([&] {
    plt_schsetwait(2000);
    plt_schstart(3, "abc");
    // The program now exists, yet the second call must still start nothing, because the first one
    // missed it.
    install("pltschex");
    plt_schstart(3, "abc");
    usleep(200000);
    CHILD_CHECK(!fs::exists(out()));
    CHILD_CHECK(sys_ipcstate.nsemsets == 0);
    // After a new session start the program is looked for again.
    plt_schstartreset();
    plt_schstart(3, "abc");
    CHILD_CHECK(plt_waitfile(out()).rfind(root_.path + "/BIN/pltschex\nabc\n", 0) == 0);
    int32_t st = 0;
    sys_ipcclean(st);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
