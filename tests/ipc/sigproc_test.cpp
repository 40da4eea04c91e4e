/*
 * Checks signal handling, child starts and private semaphore sets by running each risky case in a
 * child process and judging it from outside. A test body passed to run_child returns 0 or dies of
 * a signal; the parent then reads the raw wait status and the captured stderr. Ids that the parent
 * must check later travel as text on stderr, since the child's memory is lost to it. The fixture
 * gives each test its own registry key and a temporary root whose BIN directory holds the programs
 * to start. Handlers must be installed, and readiness reported, before another process sends a
 * signal.
 */
#include "base/sigproc.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "base/instroot.h"
#include "base/ipcreg.h"
#include "base/spawn.h"
#include "ipc/ipc_testutil.h"
#include "session/inisig.h"

namespace fs = std::filesystem;

namespace {

using ipctest::run_child;

// Waits (up to seconds) until cond holds.
template <typename F>
bool wait_for(F cond, double seconds = 20) {
  // The steady clock keeps a change of the system time from stretching or cutting the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline, so it is tried at least once even with a limit of
  // zero. It runs again every 5 ms and should therefore have no side effects.
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sets up a registry under a test key and a private root directory, and takes both away again. The
// environment and the engine's state set here are inherited by the processes the tests fork.
class SigProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = ipctest::test_key();
    // A run that was killed may have left objects under this key, and they would disturb the
    // counts and slots the tests expect.
    ipctest::remove_registry(key_);
    sys_ipcforget();
    sys_ipcsetkey(key_);
    sys_ipcsetdelay(0);
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tavrin-sigproc-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "BIN");
    // SpawnArgumentChecks shows that /bin/sh itself is refused with status 11, so the shell has to
    // be reached through a link below the root.
    fs::create_symlink("/bin/sh", root_ / "BIN" / "sh");
    // The root is put in the environment before rootcache_start runs; the value is overwritten by
    // the next test's SetUp.
    setenv("ZLD_ROOT", root_.c_str(), 1);
    rootcache_start();
    sh_ = (root_ / "BIN" / "sh").string();
  }
  void TearDown() override {
    sys_ipcforget();
    ipctest::remove_registry(key_);
    // Shows that the test's registry is really gone, so nothing outlives the process in the
    // kernel.
    EXPECT_FALSE(ipctest::registry_exists(key_));
    // With an error code the removal reports failure without throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Starts /bin/sh -c script through the root's link; status out.
  int32_t sh(int32_t mode, const char* script, int32_t& status) {
    // Arguments go to sys_spawn as fixed-width rows: a count of 2 and a stride of 256 put the
    // second one at args[0] + 256. A script longer than 255 characters is cut by snprintf.
    char args[2][256] = {};
    std::strcpy(args[0], "-c");
    std::snprintf(args[1], sizeof args[1], "%s", script);
    // Starting from 0 gives the caller a defined value should a refused start leave the pid unset.
    int32_t pid = 0;
    sys_spawn(mode, sh_.c_str(), "", 2, 256, args[0], pid, status);
    return pid;
  }
  int32_t key_ = 0;
  fs::path root_;
  std::string sh_;
};

// A host value of 0 marks an engine number without a counterpart here. Both 7 and 32 give 0, so
// the way back is checked only for nonzero hosts. The start values can be read in this process
// because the other tests change the table in children.
TEST(SigNumbers, EngineNumbersMapToThisMachine) {
  struct {
    int engine, host;
  } table[] = {{1, SIGHUP},   {2, SIGINT},  {6, SIGABRT},  {7, 0},        {8, SIGFPE},
               {10, SIGBUS},  {12, SIGSYS}, {15, SIGTERM}, {16, SIGUSR1}, {17, SIGUSR2},
               {18, SIGCHLD}, {19, SIGPWR}, {22, SIGPOLL}, {23, SIGSTOP}, {25, SIGCONT},
               {31, SIGXFSZ}, {32, 0}};
  for (auto c : table) {
    EXPECT_EQ(sys_hostsig(c.engine), c.host) << c.engine;
    if (c.host != 0) {
      EXPECT_EQ(sys_enginesig(c.host), c.engine) << c.engine;
    }
  }
  // A host signal that has no engine number maps to 0 as well.
  EXPECT_EQ(sys_enginesig(SIGSTKFLT), 0);
  // Start values of the record table.
  int classes[SYS_NSIG];
  // Class -1 means that the signal belongs to no class; the lines below fill in the exceptions,
  // indexed by engine number.
  for (int s = 0; s < SYS_NSIG; ++s) classes[s] = -1;
  for (int s : {1, 2, 3}) classes[s] = 1;
  classes[4] = 2;
  classes[8] = 3;
  for (int s : {6, 10, 11, 12, 15}) classes[s] = 5;
  for (int s = 0; s < SYS_NSIG; ++s) {
    EXPECT_EQ(sys_sigtab[s].cls, classes[s]) << s;
    EXPECT_EQ(sys_sigtab[s].kind, 1);
    EXPECT_EQ(sys_sigtab[s].ignored, 0);
  }
}

TEST_F(SigProcTest, IgnoredSignalsStayIgnored) {
  auto r = run_child([] {
    // Both must be ignored before sys_sigvec, which takes note of the disposition it finds. Hangup
    // then stays ignored, while the interrupt is given a handler and only marked as ignored.
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    CHILD_CHECK(sys_sigvec() == 0);
    struct sigaction a;
    sigaction(SIGHUP, nullptr, &a);
    CHILD_CHECK(a.sa_handler == SIG_IGN);
    CHILD_CHECK(sys_sigtab[1].ignored == 1);
    // The interrupt gets the handler, which returns at once while it is of kind 1.
    sigaction(SIGINT, nullptr, &a);
    CHILD_CHECK(a.sa_handler != SIG_IGN && a.sa_handler != SIG_DFL);
    CHILD_CHECK(sys_sigtab[2].ignored == 1);
    // Were the ignored mark not honoured, the process would die here and the parent would see a
    // signal instead of status 0.
    raise(SIGINT);
    // Signals left alone, and the child-exit signal, count as ignored.
    CHILD_CHECK(sys_sigtab[14].ignored == 1 && sys_sigtab[9].ignored == 1);
    CHILD_CHECK(sys_sigtab[18].ignored == 1);
    CHILD_CHECK(sys_sigtab[15].ignored == 0);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, HandlerInstalledBeforeIsReported) {
  auto r = run_child([] {
    // An empty handler is neither the default nor SIG_IGN, which is the case that sys_sigvec
    // reports.
    signal(SIGTERM, [](int) {});
    CHILD_CHECK(sys_sigvec() == 0);
    CHILD_CHECK(sys_sigreinit() == 0);  // re-installing our own handlers reports nothing
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string w = "warning: signal 15 has been reset\n";
  auto at = r.err.find(w);
  EXPECT_NE(at, std::string::npos) << r.err;
  // Searching on from at + 1 proves that the warning came once, although handlers were installed
  // twice.
  EXPECT_EQ(r.err.find(w, at + 1), std::string::npos) << r.err;
  // Signal 2 had its default disposition, so installing a handler over it is no cause for a
  // warning.
  EXPECT_EQ(r.err.find("warning: signal 2 has been reset"), std::string::npos) << r.err;
}

TEST_F(SigProcTest, ClassSettings) {
  auto r = run_child([] {
    int32_t status = -1;
    // The arguments are class, kind, routine and status. Class 4 gives 26, whereas a kind of 4 or
    // a class of 7 is an argument error, 11.
    sys_sessig(4, 1, nullptr, status);
    CHILD_CHECK(status == 26);
    sys_sessig(1, 4, nullptr, status);
    CHILD_CHECK(status == 11);
    sys_sessig(6, 2, nullptr, status);
    CHILD_CHECK(status == 0);
    sys_sessig(7, 2, nullptr, status);
    CHILD_CHECK(status == 11);
    // Class 6 was accepted, yet no signal carries it in the table, so every kind is still 1.
    for (int s = 1; s < SYS_NSIG; ++s) CHILD_CHECK(sys_sigtab[s].kind == 1);
    // One call reaches every signal of the class; these five are the ones with class 5 in the
    // start table.
    sys_sessig(5, 3, ini_sigfatal, status);
    CHILD_CHECK(status == 0);
    for (int s : {6, 10, 11, 12, 15})
      CHILD_CHECK(sys_sigtab[s].kind == 3 && sys_sigtab[s].routine == ini_sigfatal);
    // A null routine changes the kind alone and leaves the earlier routine in place.
    sys_sessig(5, 2, nullptr, status);
    CHILD_CHECK(sys_sigtab[15].kind == 2 && sys_sigtab[15].routine == ini_sigfatal);
    // Kind 2: the signal is ignored by the handler.
    raise(SIGTERM);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// The start-up's routine for each fatal class: its text, the clean-up, and death by the
// same signal.
TEST_F(SigProcTest, FatalRoutineCleansUpAndDiesOfTheSignal) {
  // Each signal must belong to the class beside it: SIGFPE is engine number 8 in class 3, SIGINT
  // is 2 in class 1, SIGTERM is 15 in class 5.
  struct Case {
    int32_t cls;
    int sig;
    const char* text;
  } cases[] = {{3, SIGFPE, "Arithmetic error.\n"},
               {1, SIGINT, "Operator Interrupt.\n"},
               {5, SIGTERM, "Fatal error.\n"}};
  for (const Case& c : cases) {
    auto r = run_child([&] {
      int32_t status = -1;
      // The queue and the semaphore set exist so that there is something for the fatal routine to
      // clean up.
      sys_msgqcreate(64, status);
      CHILD_CHECK(status == 0);
      int32_t slot = -1;
      sys_semsetnew(2, slot, status);
      CHILD_CHECK(status == 0);
      IPC_ENTRY e{};
      CHILD_CHECK(sys_ipcgetentry(IPC_TSEMSET, slot, e));
      // Printed before the signal, because the process never gets to report anything afterwards.
      std::fprintf(stderr, "ids %d %d\n", sys_ipcstate.sessq, e.id);
      sys_sessig(c.cls, 3, ini_sigfatal, status);
      CHILD_CHECK(status == 0);
      raise(c.sig);
      return 2;  // not reached
    });
    ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status << r.err;
    // Dying of the same signal, not of an exit code, lets a parent process see the true cause.
    EXPECT_EQ(WTERMSIG(r.status), c.sig);
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    int q = -1, s = -1;
    ASSERT_EQ(std::sscanf(r.err.c_str() + r.err.find("ids "), "ids %d %d", &q, &s), 2);
    // Queues and semaphore sets outlive their maker in the kernel, so their absence proves that
    // the routine removed them.
    EXPECT_FALSE(ipctest::queue_exists(q));
    EXPECT_FALSE(ipctest::semset_exists(s));
  }
}

TEST_F(SigProcTest, RoutineResultZeroLetsTheProcessContinue) {
  auto r = run_child([] {
    int32_t status = -1;
    // Static storage lets the lambda use the counter without a capture, so that it still converts
    // to a plain function pointer.
    static int calls = 0;
    sys_sessig(
        3, 3,
        [](int32_t& cls, int32_t& result) {
          // Counts a call only when the routine was handed class 3, so a wrong class fails the
          // check below too.
          calls += cls == 3;
          result = 0;
        },
        status);
    CHILD_CHECK(status == 0);
    // raise returns only after the handler has run, so the counter can be tested on the next line
    // without waiting.
    raise(SIGFPE);
    CHILD_CHECK(calls == 1);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, SignalWhileLockHeldDoesNotHang) {
  auto r = run_child(
      [] {
        int32_t status = -1;
        sys_msgqcreate(64, status);
        CHILD_CHECK(status == 0);
        std::fprintf(stderr, "q %d\n", sys_ipcstate.sessq);
        CHILD_CHECK(sys_ipclock());
        int32_t slot = 0;
        // The holder asking for an entry gets result 1 at once; waiting for its own lock would
        // never end.
        CHILD_CHECK(sys_ipcentry(2, IPC_TQUEUE, IPC_ENTRY{}, slot) == 1);  // no second take
        // The clean-up needs the same lock to free the queue's entry. Running it now would block
        // on a lock this process holds, hence the delay until sys_ipcunlock.
        kill(getpid(), SIGTERM);  // held back until the lock is free
        sys_ipcunlock();
        return 2;  // not reached: the handler cleaned up and ended the process
      },
      10);
  ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status << r.err;
  EXPECT_EQ(WTERMSIG(r.status), SIGTERM) << r.err;  // SIGALRM would mean a hang
  int q = -1;
  ASSERT_EQ(std::sscanf(r.err.c_str() + r.err.find("q "), "q %d", &q), 1);
  EXPECT_FALSE(ipctest::queue_exists(q));
}

TEST_F(SigProcTest, SpawnArgumentChecks) {
  auto r = run_child([&] {
    char args[2][16] = {"-c", "exit 0"};
    int32_t pid = 0, status = -1;
    const std::string outside = "/bin/sh";
    // This names the very shell that is accepted without the detour, so it is the ".." in the path
    // that gets it refused.
    const std::string dotdot = root_.string() + "/BIN/../BIN/sh";
    const std::string relative = "BIN/sh";
    // Each row breaks a single rule and is otherwise valid, so a status of 11 can be put down to
    // that one value.
    struct {
      int32_t mode;
      const char* prog;
      const char* reserved;
      int32_t n, stride;
    } bad[] = {{3, sh_.c_str(), "", 2, 16},    {1, sh_.c_str(), "", 51, 16},
               {1, sh_.c_str(), "", -1, 16},   {1, sh_.c_str(), "x", 2, 16},
               {1, sh_.c_str(), "", 2, -16},   {2, outside.c_str(), "", 2, 16},
               {2, dotdot.c_str(), "", 2, 16}, {2, relative.c_str(), "", 2, 16},
               {2, nullptr, "", 0, 0}};
    for (auto& b : bad) {
      // Reset for every row, or the 11 of the row before could pass for a new one.
      status = -1;
      sys_spawn(b.mode, b.prog, b.reserved, b.n, b.stride, args[0], pid, status);
      CHILD_CHECK(status == 11);
    }
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, ExecFailureGives255InTheChildTable) {
  auto r = run_child([&] {
    const std::string missing = root_.string() + "/BIN/nonexistent";
    int32_t pid = 0, status = -1;
    sys_spawn(2, missing.c_str(), nullptr, 0, 0, nullptr, pid, status);
    // The start counts as successful once there is a process; that the program is missing shows
    // only later, as exit status 255 in its record.
    CHILD_CHECK(status == 0 && pid > 0);
    CHILDREC* rec = sys_childfind(pid);
    CHILD_CHECK(rec != nullptr);
    // State 1 marks a child that has been reaped, and wstat is meaningful only from then on.
    CHILD_CHECK(wait_for([&] { return rec->state == 1; }));
    CHILD_CHECK(WIFEXITED(rec->wstat) && WEXITSTATUS(rec->wstat) == 255);
    // New records carry pid -1 and failed ones pid 0, so a look-up of these values must not return
    // such a record.
    CHILD_CHECK(sys_childfind(0) == nullptr && sys_childfind(-1) == nullptr);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, ChildSeesOnlyStandardDescriptors) {
  auto r = run_child([&] {
    int keep = open("/dev/null", O_RDONLY);  // an open descriptor of the session
    CHILD_CHECK(keep >= 3);
    char script[128];
    // With keep at 5, the shell exits with 9 if /proc/self/fd/5 exists and with 4 if not. The
    // descriptor has no close-on-exec flag, so it would be inherited unless the start closes it.
    std::snprintf(script, sizeof script, "[ -e /proc/self/fd/%d ] && exit 9; exit 4", keep);
    int32_t status = -1;
    int32_t pid = sh(1, script, status);
    CHILD_CHECK(status == 0);
    CHILDREC* rec = sys_childfind(pid);
    CHILD_CHECK(wait_for([&] { return rec->state == 1; }));
    CHILD_CHECK(WIFEXITED(rec->wstat) && WEXITSTATUS(rec->wstat) == 4);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, FifthTrackedChildRefusedWhileFourLive) {
  auto r = run_child([&] {
    int32_t status = -1;
    int32_t pids[4];
    for (int32_t& p : pids) {
      // exec replaces the shell by sleep under the same pid, so the later SIGKILL hits the sleeper
      // itself and leaves no orphan.
      p = sh(1, "exec sleep 30", status);
      CHILD_CHECK(status == 0 && p > 0);
    }
    CHILD_CHECK(sys_ipcstate.nchild == 4);
    sh(1, "exit 0", status);
    CHILD_CHECK(status == 13);
    kill(pids[1], SIGKILL);
    CHILDREC* rec = sys_childfind(pids[1]);
    // The place is free only when the death has been recorded, so the next start must wait for it.
    CHILD_CHECK(wait_for([&] { return rec->state == 1; }));
    CHILD_CHECK(WIFSIGNALED(rec->wstat) && WTERMSIG(rec->wstat) == SIGKILL);
    int32_t fifth = sh(1, "exit 0", status);
    CHILD_CHECK(status == 0 && fifth > 0);
    // The new child takes over index 1, the place of the one killed, and the other three stay
    // where they were.
    CHILD_CHECK(sys_ipcstate.child[1] == fifth);
    for (int32_t p : pids) kill(p, SIGKILL);
    for (int32_t p : pids) CHILD_CHECK(wait_for([&] { return sys_childfind(p)->state == 1; }));
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, TwoChildrenEndingAtOnceAreBothReaped) {
  auto r = run_child([&] {
    int32_t status = -1;
    CHILD_CHECK(sys_sigvec() == 0);
    sigset_t chld, old;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    // Ordinary signals do not queue: two children ending while SIGCHLD is blocked leave a single
    // pending signal. A handler that reaped one child per signal would miss the second.
    sigprocmask(SIG_BLOCK, &chld, &old);
    int32_t a = sh(2, "exit 7", status);
    CHILD_CHECK(status == 0);
    int32_t b = sh(2, "exit 8", status);
    CHILD_CHECK(status == 0);
    // Both have ended before the one child-exit signal is delivered.
    for (int32_t p : {a, b}) {
      CHILD_CHECK(wait_for([&] {
        siginfo_t info;
        // With WNOHANG, waitid also returns 0 when nothing has ended yet. Zeroing the structure
        // makes si_pid stay 0 in that case, so the comparison fails as it should.
        std::memset(&info, 0, sizeof info);
        // WNOWAIT leaves the ended child unreaped, so the handler still finds it when the signal
        // is let through.
        return waitid(P_PID, static_cast<id_t>(p), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == p;
      }));
    }
    // The pending signal is delivered here, so both records should be filled in shortly after.
    sigprocmask(SIG_SETMASK, &old, nullptr);
    CHILDREC* ra = sys_childfind(a);
    CHILDREC* rb = sys_childfind(b);
    CHILD_CHECK(wait_for([&] { return ra->state == 1 && rb->state == 1; }, 5));
    CHILD_CHECK(WEXITSTATUS(ra->wstat) == 7 && WEXITSTATUS(rb->wstat) == 8);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, ChildTableGrowsAndReusesFailedRecords) {
  auto r = run_child([] {
    CHILDREC* first = sys_childnew();
    CHILD_CHECK(first != nullptr && first->pid == -1 && first->state == -1 && first->wstat == -1);
    CHILDREC* last = nullptr;
    // With the first record this makes 60. The last one gets pid 1000 + 59 = 1059, which the
    // look-up below uses to show that it is still found after the table has grown.
    for (int i = 1; i < 60; ++i) {
      last = sys_childnew();
      CHILD_CHECK(last != nullptr);
      last->pid = 1000 + i;
    }
    CHILD_CHECK(sys_childfind(1059) == last);
    last->pid = 0;  // a start that failed gives its record back
    CHILD_CHECK(sys_childnew() == last);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SigProcTest, PrivateSemaphoreSets) {
  auto r = run_child([] {
    int32_t slot = -1, status = -1;
    sys_semsetnew(33, slot, status);
    CHILD_CHECK(status == 11);
    sys_semsetnew(0, slot, status);
    CHILD_CHECK(status == 11);
    sys_semsetnew(2, slot, status);
    CHILD_CHECK(status == 0 && slot >= 0);
    IPC_ENTRY e{};
    CHILD_CHECK(sys_ipcgetentry(IPC_TSEMSET, slot, e) && e.size == 2 && e.owner == getpid());
    struct semid_ds ds;
    // On Linux the program itself has to declare the union that semctl takes as its fourth
    // argument.
    union {
      int val;
      struct semid_ds* buf;
    } a;
    a.buf = &ds;
    CHILD_CHECK(semctl(e.id, 0, IPC_STAT, a) == 0 && (ds.sem_perm.mode & 0777) == 0600);
    CHILD_CHECK(semctl(e.id, 0, GETVAL) == 1 && semctl(e.id, 1, GETVAL) == 1);
    // A set of 2 has members 0 and 1, so member 2 is the first one out of range.
    sys_semsetop(1, slot, 2, status);
    CHILD_CHECK(status == 20);
    // Slots run from 0 to 49. Slot 50 is reported as no such set, 20, while a negative slot is an
    // argument error, 11.
    sys_semsetop(1, 50, 0, status);
    CHILD_CHECK(status == 20);
    sys_semsetop(1, -1, 0, status);
    CHILD_CHECK(status == 11);
    sys_semsetop(3, slot, 0, status);
    CHILD_CHECK(status == 11);
    // Operation 1 waits until the value is 0 (the child took it up), then sets it to 1.
    a.val = 0;
    // The members start at 1, and operation 1 would block on that value. Setting it to 0 plays the
    // part of the other process, so the call returns at once.
    CHILD_CHECK(semctl(e.id, 1, SETVAL, a) == 0);
    sys_semsetop(1, slot, 1, status);
    CHILD_CHECK(status == 0 && semctl(e.id, 1, GETVAL) == 1);
    // Another process's set.
    int32_t other = -1;
    // The entry names process 1 as owner and an id that no real set has, so removal has to be
    // refused on the owner alone.
    IPC_ENTRY foreign{0, -77, 1, 1, 0};
    CHILD_CHECK(sys_ipcentry(2, IPC_TSEMSET, foreign, other) == 0);
    sys_semsetrm(other, status);
    CHILD_CHECK(status == 25);
    sys_semsetrm(50, status);
    CHILD_CHECK(status == 20);
    sys_semsetrm(slot, status);
    CHILD_CHECK(status == 0);
    CHILD_CHECK(!ipctest::semset_exists(e.id));
    // Only the set this process made was counted, so the count returns to 0 although the foreign
    // entry is still in the table.
    CHILD_CHECK(sys_ipcstate.nsemsets == 0);
    // The slot is empty now, so a second removal is answered like one of an unknown set.
    sys_semsetrm(slot, status);
    CHILD_CHECK(status == 20);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// Run as a tracked child by the test below: sets up its own session under the test key,
// says it is ready, and waits for the end of its parent.
TEST(SigHelper, TrackedChild) {
  // In an ordinary run the variables are absent and the test skips. It does not use the fixture,
  // which would choose another key and clear the registry.
  const char* key = std::getenv("TAVRIN_TEST_IPCKEY");
  const char* ready = std::getenv("TAVRIN_TEST_READY");
  if (key == nullptr || ready == nullptr) GTEST_SKIP() << "helper of TrackedChildToldOfParentEnd";
  sys_ipcsetkey(static_cast<int32_t>(std::strtol(key, nullptr, 0)));
  // The handlers must be in place before the ready file appears, because the parent ends its
  // session as soon as it sees that file.
  ASSERT_EQ(sys_sigvec(), 0);
  FILE* f = std::fopen(ready, "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // Waits about 30 seconds at most, so a child that is never told still ends.
  for (int i = 0; i < 300; ++i) usleep(100000);
  FAIL() << "no parent-termination message";
}

TEST_F(SigProcTest, TrackedChildToldOfParentEnd) {
  const fs::path helper = root_ / "BIN" / "helper";
  // The helper is this test program itself, linked below the root so that sys_spawn accepts its
  // path.
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), helper);
  const std::string ready = (root_ / "ready").string();
  auto r = run_child(
      [&] {
        char k[32];
        std::snprintf(k, sizeof k, "%d", key_);
        setenv("TAVRIN_TEST_IPCKEY", k, 1);
        setenv("TAVRIN_TEST_READY", ready.c_str(), 1);
        char args[2][64] = {"--gtest_filter=SigHelper.TrackedChild", "--gtest_brief=1"};
        int32_t pid = 0, status = -1;
        sys_spawn(1, helper.c_str(), "", 2, 64, args[0], pid, status);
        CHILD_CHECK(status == 0);
        std::fprintf(stderr, "cpid %d\n", pid);
        // Without this wait the notice could arrive before the child has its handlers, and it
        // would die without the message.
        CHILD_CHECK(wait_for([&] { return fs::exists(ready); }));
        // Ending the session is what tells the tracked child; the test sends no signal itself.
        sys_ipcclean(status);
        CHILD_CHECK(status == 0);
        CHILDREC* rec = sys_childfind(pid);
        CHILD_CHECK(wait_for([&] { return rec->state == 1; }));
        CHILD_CHECK(WIFSIGNALED(rec->wstat) && WTERMSIG(rec->wstat) == SIGINT);
        return 0;
      },
      60);
  ASSERT_EQ(r.status, 0) << r.err;
  int cpid = 0;
  ASSERT_EQ(std::sscanf(r.err.c_str() + r.err.find("cpid "), "cpid %d", &cpid), 1);
  EXPECT_NE(r.err.find("child process " + std::to_string(cpid) +
                       " terminated due to parent termination\n"),
            std::string::npos)
      << r.err;
}

// The parent's notice is believed by the sender of the interrupt: a message that a third
// process puts on the queue between the notice and the interrupt changes nothing.
TEST_F(SigProcTest, ParentEndNoticeSurvivesOtherTraffic) {
  const int32_t key = key_;
  auto r = run_child([key] {
    int ready[2];
    // The pipe carries one byte once the child has its handlers, and that also means the registry
    // queue exists for msgget below.
    CHILD_CHECK(pipe(ready) == 0);
    const pid_t child = fork();
    if (child == 0) {
      close(ready[0]);
      if (sys_sigvec() != 0) _exit(4);
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(5);
      for (int i = 0; i < 200; ++i) usleep(100000);
      _exit(6);  // never told
    }
    close(ready[1]);
    char c = 0;
    CHILD_CHECK(read(ready[0], &c, 1) == 1);
    std::fprintf(stderr, "cpid %d\n", static_cast<int>(child));
    const int q = msgget(key, 0);
    CHILD_CHECK(q >= 0);
    struct {
      long mtype;
      int32_t text[6];
    } m{};
    // The notice is a message whose type is the child's pid and whose second word is -1.
    m.mtype = child;
    m.text[1] = -1;
    CHILD_CHECK(msgsnd(q, &m, sizeof m.text, 0) == 0);
    const pid_t third = fork();
    if (third == 0) {
      // This later message makes the third process the queue's last sender, so a receiver that
      // judged the notice by msg_lspid would wrongly reject it.
      m.mtype = 1;  // for nobody in particular
      m.text[1] = 7;
      _exit(msgsnd(q, &m, sizeof m.text, 0) == 0 ? 0 : 1);
    }
    int ws = 0;
    CHILD_CHECK(waitpid(third, &ws, 0) == third && WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
    struct msqid_ds ds;
    CHILD_CHECK(msgctl(q, IPC_STAT, &ds) == 0 && ds.msg_lspid == third);
    CHILD_CHECK(kill(child, SIGINT) == 0);
    // This process has not called sys_sigvec, so no engine handler reaps the child before this
    // call collects it.
    CHILD_CHECK(waitpid(child, &ws, 0) == child);
    CHILD_CHECK(WIFSIGNALED(ws) && WTERMSIG(ws) == SIGINT);
    return 0;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  int cpid = 0;
  ASSERT_EQ(std::sscanf(r.err.c_str() + r.err.find("cpid "), "cpid %d", &cpid), 1) << r.err;
  EXPECT_NE(r.err.find("child process " + std::to_string(cpid) +
                       " terminated due to parent termination\n"),
            std::string::npos)
      << r.err;
}

// A message that claims the parent ended but comes from elsewhere is not believed.
TEST_F(SigProcTest, ParentEndMessageOnlyFromTheParent) {
  auto r = run_child([] {
    CHILD_CHECK(sys_sigvec() == 0);
    struct {
      long mtype;
      int32_t text[6];
    } m{};
    // The message has the same form as a true notice; only its sender and that of the interrupt
    // differ.
    m.mtype = getpid();
    m.text[1] = -1;
    // Sent by this very process, which is not its own parent.
    CHILD_CHECK(msgsnd(sys_ipcstate.msqid, &m, sizeof m.text, 0) == 0);
    raise(SIGINT);
    return 2;
  });
  // The interrupt still ends the process in the usual way; what must be missing is the text about
  // the parent.
  ASSERT_TRUE(WIFSIGNALED(r.status)) << r.err;
  EXPECT_EQ(WTERMSIG(r.status), SIGINT);
  EXPECT_EQ(r.err.find("terminated due to parent termination"), std::string::npos) << r.err;
}

}  // namespace
