#include "base/ipcreg.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "base/sigproc.h"
#include "base/spawn.h"
#include "ipc/ipc_testutil.h"

namespace {

using ipctest::run_child;

union semun_arg {
  int val;
  struct semid_ds* buf;
  unsigned short* array;
};

class IpcRegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    key_ = ipctest::test_key();
    ASSERT_NE(key_, IPC_REGKEY);
    ipctest::remove_registry(key_);
    sys_ipcforget();
    sys_ipcsetkey(key_);
    sys_ipcsetdelay(0);
  }
  void TearDown() override {
    sys_ipcforget();
    for (auto [table, id] : made_) {
      if (table == IPC_TQUEUE) msgctl(id, IPC_RMID, nullptr);
      if (table == IPC_TSEGMENT) shmctl(id, IPC_RMID, nullptr);
      if (table == IPC_TSEMSET) semctl(id, 0, IPC_RMID);
    }
    ipctest::remove_registry(key_);
    EXPECT_FALSE(ipctest::registry_exists(key_));
  }
  int make(int table) {
    int id = table == IPC_TQUEUE     ? msgget(IPC_PRIVATE, IPC_CREAT | 0600)
             : table == IPC_TSEGMENT ? shmget(IPC_PRIVATE, 64, IPC_CREAT | 0600)
                                     : semget(IPC_PRIVATE, 1, IPC_CREAT | 0600);
    if (id >= 0) made_.push_back({table, id});
    return id;
  }
  bool exists(int table, int id) {
    return table == IPC_TQUEUE     ? ipctest::queue_exists(id)
           : table == IPC_TSEGMENT ? ipctest::segment_exists(id)
                                   : ipctest::semset_exists(id);
  }
  int32_t word(int off) {
    int32_t v;
    std::memcpy(&v, sys_ipcstate.seg + off, 4);
    return v;
  }
  IPC_ENTRY entry(int table, int slot) {
    IPC_ENTRY e{};
    EXPECT_TRUE(sys_ipcgetentry(table, slot, e));
    return e;
  }
  // A process id that no longer exists.
  static int32_t dead_pid() {
    pid_t p = fork();
    if (p == 0) _exit(0);
    int st;
    waitpid(p, &st, 0);
    return static_cast<int32_t>(p);
  }
  int32_t key_ = 0;
  std::vector<std::pair<int, int>> made_;
};

std::string hexkey(int32_t key) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08x", static_cast<unsigned>(key));
  return b;
}

// The ipcs line of the object with the key, split into fields.
std::vector<std::string> ipcs_line(const char* kind, int32_t key) {
  std::istringstream in(ipctest::run_command(std::string("ipcs ") + kind));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(hexkey(key), 0) != 0) continue;
    std::istringstream f(line);
    std::vector<std::string> out;
    std::string w;
    while (f >> w) out.push_back(w);
    return out;
  }
  return {};
}

TEST_F(IpcRegTest, FirstOpenerBuildsRegistry) {
  ASSERT_EQ(sys_ipcreg(), 0);
  // Seen independently: semaphore set of 2, segment of 3028 bytes, queue, all the user's own
  // (mode 600).
  auto sem = ipcs_line("-s", key_);
  auto shm = ipcs_line("-m", key_);
  auto msg = ipcs_line("-q", key_);
  ASSERT_EQ(sem.size(), 5u);
  EXPECT_EQ(sem[3], "600");
  EXPECT_EQ(sem[4], "2");
  ASSERT_GE(shm.size(), 5u);
  EXPECT_EQ(shm[3], "600");
  EXPECT_EQ(shm[4], "3028");
  ASSERT_GE(msg.size(), 4u);
  EXPECT_EQ(msg[3], "600");
  // Contents: both signatures, counts 0, every owner 0, the lock free.
  EXPECT_EQ(std::memcmp(sys_ipcstate.seg, "vevidi\0", 7), 0);
  EXPECT_EQ(std::memcmp(sys_ipcstate.seg + IPC_OFF_SIG2, "vevidi\0", 7), 0);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(word(IPC_OFF_COUNTS + 4 * t), 0);
    for (int s = 0; s < IPC_NSLOTS; ++s) EXPECT_EQ(entry(t, s).owner, 0);
  }
  EXPECT_EQ(semctl(sys_ipcstate.semid, 0, GETVAL), 1);
  EXPECT_FALSE(sys_ipclocked());
}

// Every object the session makes is created owner-only: the registry's three, the session
// queue and a private semaphore set. A process of another user can open none of them (seen
// when the tests run as the superuser, which can become another user).
TEST_F(IpcRegTest, EveryObjectIsTheUsersOwn) {
  auto r = run_child([&] {
    CHILD_CHECK(sys_ipcreg() == 0);
    int32_t status = -1, slot = -1;
    // The objects go again however the checks end.
    struct Cleanup {
      int32_t& slot;
      ~Cleanup() {
        int32_t st = 0;
        if (slot >= 0) sys_semsetrm(slot, st);
        sys_ipcclean(st);
      }
    } cleanup{slot};
    sys_msgqcreate(64, status);
    CHILD_CHECK(status == 0);
    sys_semsetnew(2, slot, status);
    CHILD_CHECK(status == 0);
    IPC_ENTRY e{};
    CHILD_CHECK(sys_ipcgetentry(IPC_TSEMSET, slot, e));
    const int sets[2] = {sys_ipcstate.semid, e.id};
    const int queues[2] = {sys_ipcstate.msqid, sys_ipcstate.sessq};
    for (int id : sets) {
      struct semid_ds ds;
      semun_arg a;
      a.buf = &ds;
      CHILD_CHECK(semctl(id, 0, IPC_STAT, a) == 0);
      CHILD_CHECK((ds.sem_perm.mode & 0777) == 0600);
    }
    for (int id : queues) {
      struct msqid_ds ds;
      CHILD_CHECK(msgctl(id, IPC_STAT, &ds) == 0);
      CHILD_CHECK((ds.msg_perm.mode & 0777) == 0600);
    }
    struct shmid_ds ds;
    CHILD_CHECK(shmctl(sys_ipcstate.shmid, IPC_STAT, &ds) == 0);
    CHILD_CHECK((ds.shm_perm.mode & 0777) == 0600);
    if (geteuid() == 0) {
      const int key = sys_ipckey(), shmid = sys_ipcstate.shmid, sessq = sys_ipcstate.sessq;
      // The engine's child-exit handler would reap the probe before waitpid sees it.
      struct sigaction dfl {
      }, old{};
      dfl.sa_handler = SIG_DFL;
      sigemptyset(&dfl.sa_mask);
      sigaction(SIGCHLD, &dfl, &old);
      pid_t p = fork();
      if (p == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
        // Another user: no look-up that asks for access, no attachment, no lock, no message.
        const int semid = semget(key, 0, 0);  // asks for nothing, so it is answered
        struct sembuf take = {0, -1, IPC_NOWAIT};
        const bool none = semget(key, 0, 0600) < 0 && msgget(key, 0600) < 0 &&
                          shmget(key, 0, 0600) < 0 &&
                          shmat(shmid, nullptr, SHM_RDONLY) == reinterpret_cast<void*>(-1) &&
                          (semid < 0 || semop(semid, &take, 1) != 0);
        struct {
          long type;
          char text[8];
        } m{1, "x"};
        _exit(none && msgsnd(sessq, &m, sizeof m.text, IPC_NOWAIT) != 0 && errno == EACCES ? 0 : 1);
      }
      int w = -1;
      const pid_t got = waitpid(p, &w, 0);
      sigaction(SIGCHLD, &old, nullptr);
      CHILD_CHECK(got == p);
      CHILD_CHECK(WIFEXITED(w) && WEXITSTATUS(w) == 0);
    }
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// Two users of the machine start sessions one after the other under the same settings:
// both run side by side, each in a registry of its own that holds only its own session
// queue, and each session's end removes exactly its own objects.
TEST_F(IpcRegTest, TwoUsersRunSideBySide) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become two users";
  const uid_t users[2] = {60571, 60572};
  struct Session {
    pid_t pid = -1;
    int report = -1;  // the child's words: its key, queue, registry segment, then its result
    int go = -1;      // one byte tells it to end its session
  } s[2];
  // Each child writes four words: key, session queue, registry segment, then waits for
  // the go byte, ends its session and writes whether its own objects are gone.
  for (int i = 0; i < 2; ++i) {
    int up[2], down[2];
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t p = fork();
    if (p == 0) {
      close(up[0]);
      close(down[1]);
      alarm(30);
      int32_t words[4] = {0, -1, -1, 1};
      if (setgid(users[i]) == 0 && setuid(users[i]) == 0) {
        int32_t status = -1;
        sys_msgqcreate(64, status);
        if (status == 0) {
          words[0] = sys_ipckey();
          words[1] = sys_ipcstate.sessq;
          words[2] = sys_ipcstate.shmid;
        }
      }
      if (write(up[1], words, 12) != 12) _exit(2);
      char go = 0;
      if (read(down[0], &go, 1) != 1) _exit(3);
      if (words[1] >= 0) {
        // Only the session's own queue is in its registry.
        IPC_ENTRY e{};
        int own = 0, other = 0;
        for (int slot = 0; slot < IPC_NSLOTS; ++slot) {
          if (!sys_ipcgetentry(IPC_TQUEUE, slot, e) || e.owner == 0) continue;
          (e.id == words[1] && e.owner == getpid() ? own : other) += 1;
        }
        int32_t status = 0;
        sys_ipcclean(status);
        sys_ipcdrop();
        words[3] = own == 1 && other == 0 && !ipctest::queue_exists(words[1]) &&
                           !ipctest::registry_exists(words[0])
                       ? 0
                       : 1;
      }
      if (write(up[1], &words[3], 4) != 4) _exit(2);
      _exit(0);
    }
    ASSERT_GT(p, 0);
    close(up[1]);
    close(down[0]);
    s[i] = Session{p, up[0], down[1]};
  }
  int32_t got[2][3] = {};
  for (int i = 0; i < 2; ++i) ASSERT_EQ(read(s[i].report, got[i], 12), 12);
  // Both sessions are open at once, as their users' own.
  for (int i = 0; i < 2; ++i) {
    EXPECT_GE(got[i][1], 0) << "user " << users[i] << " could not start a session";
    struct shmid_ds ds;
    if (got[i][2] >= 0 && shmctl(got[i][2], IPC_STAT, &ds) == 0) {
      EXPECT_EQ(ds.shm_perm.uid, users[i]);
    }
  }
  EXPECT_NE(got[0][0], got[1][0]);
  for (int i = 0; i < 2; ++i) {
    if (got[i][1] >= 0) {
      EXPECT_TRUE(ipctest::registry_exists(got[i][0]));
      EXPECT_TRUE(ipctest::queue_exists(got[i][1]));
    }
  }
  // The first one ends; the second's objects stay until it ends too.
  for (int i = 0; i < 2; ++i) {
    const char go = 1;
    ASSERT_EQ(write(s[i].go, &go, 1), 1);
    int32_t result = -1;
    EXPECT_EQ(read(s[i].report, &result, 4), 4);
    EXPECT_EQ(result, 0) << "user " << users[i] << ": own objects left or another's seen";
    int w = -1;
    EXPECT_EQ(waitpid(s[i].pid, &w, 0), s[i].pid);
    EXPECT_TRUE(WIFEXITED(w) && WEXITSTATUS(w) == 0);
    close(s[i].report);
    close(s[i].go);
    if (i == 0 && got[1][1] >= 0) {
      EXPECT_TRUE(ipctest::registry_exists(got[1][0]));
      EXPECT_TRUE(ipctest::queue_exists(got[1][1]));
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (got[i][0] != key_) ipctest::remove_registry(got[i][0]);
    if (got[i][1] >= 0) msgctl(got[i][1], IPC_RMID, nullptr);
  }
}

TEST(IpcUserKey, EachUserHasAKeyOfItsOwn) {
  // The superuser keeps the base; the first 2^17 users and a few far ones each get a key
  // of their own, none of them IPC_PRIVATE.
  for (int32_t base : {IPC_REGKEY, static_cast<int32_t>(0x7A001234), 0}) {
    SCOPED_TRACE(base);
    if (base != 0) {
      EXPECT_EQ(sys_ipcuserkey(base, 0), base);
    }
    std::set<int32_t> keys;
    std::vector<uint32_t> uids;
    for (uint32_t u = 0; u < (1u << 17); ++u) uids.push_back(u);
    for (uint32_t u : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu}) uids.push_back(u);
    for (uint32_t u : uids) {
      const int32_t k = sys_ipcuserkey(base, u);
      EXPECT_NE(k, static_cast<int32_t>(IPC_PRIVATE)) << u;
      keys.insert(k);
    }
    EXPECT_EQ(keys.size(), uids.size());
  }
}

TEST_F(IpcRegTest, NextOpenerPurgesDeadOwnersOnly) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int q = make(IPC_TQUEUE);
  const int m = make(IPC_TSEGMENT);
  ASSERT_GE(q, 0);
  // A forked child opens the registry, registers a queue and a segment it made, and ends
  // without cleaning up.
  auto r = run_child([&] {
    sys_ipcforget();
    CHILD_CHECK(sys_ipcreg() == 0);
    int32_t slot = -1;
    int mine = shmget(IPC_PRIVATE, 64, IPC_CREAT | 0600);
    IPC_ENTRY e{0, q, static_cast<int32_t>(getpid()), 64, 0};
    CHILD_CHECK(sys_ipcentry(2, IPC_TQUEUE, e, slot) == 0 && slot == 0);
    IPC_ENTRY s{0, mine, static_cast<int32_t>(getpid()), 0, 0};
    CHILD_CHECK(sys_ipcentry(2, IPC_TSEGMENT, s, slot) == 0 && slot == 0);
    std::fprintf(stderr, "%d\n", mine);
    return 0;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const int childseg = std::atoi(r.err.c_str());
  made_.push_back({IPC_TSEGMENT, childseg});
  // A living owner (process 1) whose entry must stay.
  int32_t slot = -1;
  IPC_ENTRY live{0, m, 1, 0, 0};
  ASSERT_EQ(sys_ipcentry(2, IPC_TSEGMENT, live, slot), 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(word(IPC_OFF_COUNTS), 1);
  EXPECT_EQ(word(IPC_OFF_COUNTS + 4), 2);

  sys_ipcforget();
  ASSERT_EQ(sys_ipcreg(), 0);
  EXPECT_FALSE(ipctest::queue_exists(q));
  EXPECT_FALSE(ipctest::segment_exists(childseg));
  EXPECT_EQ(entry(IPC_TQUEUE, 0).owner, 0);
  EXPECT_EQ(entry(IPC_TSEGMENT, 0).owner, 0);
  EXPECT_EQ(entry(IPC_TSEGMENT, 1).owner, 1);
  EXPECT_TRUE(ipctest::segment_exists(m));
  EXPECT_EQ(word(IPC_OFF_COUNTS), 0);
  EXPECT_EQ(word(IPC_OFF_COUNTS + 4), 1);
}

TEST_F(IpcRegTest, DamagedSignatureLeadsToRebuild) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int oldseg = sys_ipcstate.shmid;
  std::memcpy(sys_ipcstate.seg + IPC_OFF_SIG2, "broken!", 8);
  sys_ipcforget();
  testing::internal::CaptureStderr();
  EXPECT_EQ(sys_ipcinit(1), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sys_ipcstate.seg, nullptr);
  ASSERT_EQ(sys_ipcreg(), 0);
  EXPECT_NE(sys_ipcstate.shmid, oldseg);
  EXPECT_FALSE(ipctest::segment_exists(oldseg));
  EXPECT_EQ(std::memcmp(sys_ipcstate.seg + IPC_OFF_SIG2, "vevidi\0", 7), 0);
}

TEST_F(IpcRegTest, DamagedRegistryInUseIsNotWiped) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int seg = sys_ipcstate.shmid;
  std::memcpy(sys_ipcstate.seg, "xxxxxxx", 8);
  void* other = shmat(seg, nullptr, 0);  // another user of the registry
  ASSERT_NE(other, reinterpret_cast<void*>(-1));
  sys_ipcforget();
  testing::internal::CaptureStderr();
  EXPECT_EQ(sys_ipcreg(), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err,
            "fatal error: vevidi share memory inconsistency,\n"
            "Please ask your system administrator to delete\n"
            "all the ipc resources using 'ipcrm' command.\n");
  EXPECT_TRUE(ipctest::segment_exists(seg));
  shmdt(other);
}

TEST_F(IpcRegTest, EntryLimitsAndOwnership) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int32_t self = sys_ipcownpid();
  int32_t slot = -1;
  for (int i = 0; i < IPC_NSLOTS; ++i) {
    IPC_ENTRY e{0, -1000 - i, self, 1, 0};
    ASSERT_EQ(sys_ipcentry(2, IPC_TSEMSET, e, slot), 0);
    EXPECT_EQ(slot, i);
  }
  IPC_ENTRY e51{0, -2000, self, 1, 0};
  slot = -7;
  EXPECT_EQ(sys_ipcentry(2, IPC_TSEMSET, e51, slot), 1);
  EXPECT_EQ(slot, -7);
  EXPECT_EQ(word(IPC_OFF_COUNTS + 8), 50);

  struct Case {
    int32_t op, table, slot, result;
  } cases[] = {
      {1, IPC_TSEMSET, 50, 1}, {1, IPC_TSEMSET, -1, 1}, {1, 3, 0, 1},
      {1, -1, 0, 1},           {1, IPC_TSEMSET, 49, 0}, {1, IPC_TSEMSET, 49, 1},  // already free
      {7, IPC_TSEMSET, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t s = c.slot;
    EXPECT_EQ(sys_ipcentry(c.op, c.table, IPC_ENTRY{}, s), c.result)
        << c.op << " " << c.table << " " << c.slot;
  }
  EXPECT_EQ(word(IPC_OFF_COUNTS + 8), 49);
  // Another process's entry, and one marked refused, are not released.
  IPC_ENTRY other{0, -3000, 1, 1, 0};
  ASSERT_EQ(sys_ipcentry(2, IPC_TSEMSET, other, slot), 0);
  EXPECT_EQ(slot, 49);
  EXPECT_EQ(sys_ipcentry(1, IPC_TSEMSET, IPC_ENTRY{}, slot), 1);
  // A damaged count in the shared segment stays bounded.
  int32_t huge = 1000000;
  std::memcpy(sys_ipcstate.seg + IPC_OFF_COUNTS, &huge, 4);
  IPC_ENTRY q{0, -4000, self, 24, 0};
  ASSERT_EQ(sys_ipcentry(2, IPC_TQUEUE, q, slot), 0);
  EXPECT_EQ(word(IPC_OFF_COUNTS), IPC_NSLOTS);
}

TEST_F(IpcRegTest, ForgedEntriesDoNotRemoveForeignObjects) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int32_t dead = dead_pid();
  // A set of another user (only the super-user can give one away).
  const int foreign = make(IPC_TSEMSET);
  ASSERT_GE(foreign, 0);
  struct semid_ds ds;
  semun_arg a;
  a.buf = &ds;
  ASSERT_EQ(semctl(foreign, 0, IPC_STAT, a), 0);
  const uid_t other = geteuid() == 65534 ? 65533 : 65534;
  ds.sem_perm.uid = other;
  const bool given_away = semctl(foreign, 0, IPC_SET, a) == 0;
  // A segment that the recorded owner did not create.
  const int notits = make(IPC_TSEGMENT);
  // Our own queue of a dead owner: this one is removed.
  const int ours = make(IPC_TQUEUE);
  int32_t slot;
  IPC_ENTRY e1{0, foreign, dead, 1, 0};
  IPC_ENTRY e2{0, notits, dead, 0, 0};
  IPC_ENTRY e3{0, ours, dead, 24, 0};
  ASSERT_EQ(sys_ipcentry(2, IPC_TSEMSET, e1, slot), 0);
  ASSERT_EQ(sys_ipcentry(2, IPC_TSEGMENT, e2, slot), 0);
  ASSERT_EQ(sys_ipcentry(2, IPC_TQUEUE, e3, slot), 0);

  sys_ipcforget();
  ASSERT_EQ(sys_ipcreg(), 0);
  EXPECT_TRUE(ipctest::segment_exists(notits));
  EXPECT_EQ(entry(IPC_TSEGMENT, 0).owner, dead | IPC_REFUSED);
  EXPECT_EQ(word(IPC_OFF_COUNTS + 4), 1);
  EXPECT_FALSE(ipctest::queue_exists(ours));
  EXPECT_EQ(entry(IPC_TQUEUE, 0).owner, 0);
  if (!given_away) GTEST_SKIP() << "cannot give a semaphore set to another user";
  EXPECT_TRUE(ipctest::semset_exists(foreign));
  EXPECT_EQ(entry(IPC_TSEMSET, 0).owner, dead | IPC_REFUSED);
  EXPECT_EQ(word(IPC_OFF_COUNTS + 8), 1);
}

TEST_F(IpcRegTest, FatalTextsOnlyFromTheThirdAttempt) {
  for (int32_t code = 1; code <= 4; ++code) {
    testing::internal::CaptureStderr();
    sys_ipcfatal(2, code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  const char* texts[] = {"fail to create pzelan semaphore, share memory and msgqueue",
                         "fail to access pzelan semaphore, share memory or msgqueue",
                         "vevidi share memory inconsistency", "fail to access pzelan semaphore"};
  for (int32_t code = 1; code <= 4; ++code) {
    testing::internal::CaptureStderr();
    sys_ipcfatal(3, code);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("fatal error: ") + texts[code - 1] +
                  ",\nPlease ask your system administrator to delete\n"
                  "all the ipc resources using 'ipcrm' command.\n");
  }
}

TEST_F(IpcRegTest, SessionQueueAndCleanup) {
  auto r = run_child([&] {
    int32_t status = -1;
    sys_msgqcreate(23, status);
    CHILD_CHECK(status == 11);
    sys_msgqcreate(5121, status);
    CHILD_CHECK(status == 11);
    sys_msgqcreate(24, status);
    CHILD_CHECK(status == 0);
    const int q = sys_ipcstate.sessq;
    struct msqid_ds ds;
    CHILD_CHECK(msgctl(q, IPC_STAT, &ds) == 0);
    CHILD_CHECK((ds.msg_perm.mode & 0777) == 0600);
    IPC_ENTRY e{};
    CHILD_CHECK(sys_ipcgetentry(IPC_TQUEUE, sys_ipcstate.sessqslot, e));
    CHILD_CHECK(e.id == q && e.owner == getpid() && e.size == 24);
    sys_msgqcreate(64, status);
    CHILD_CHECK(status == 17);
    sys_ipcclean(status);
    CHILD_CHECK(status == 0);
    CHILD_CHECK(!ipctest::queue_exists(q));
    CHILD_CHECK(sys_ipcgetentry(IPC_TQUEUE, 0, e) && e.owner == 0);
    CHILD_CHECK(sys_ipcstate.sessq == -1);
    // A second clean-up does nothing; the registry stays.
    status = -5;
    sys_ipcclean(status);
    CHILD_CHECK(status == -5);
    CHILD_CHECK(ipctest::registry_exists(sys_ipckey()));
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(IpcRegTest, CleanupWithoutSessionQueueRemovesNoQueue) {
  ASSERT_EQ(sys_ipcreg(), 0);
  const int q = make(IPC_TQUEUE);
  auto r = run_child([&] {
    CHILD_CHECK(sys_sigvec() == 0);
    int32_t status = -1;
    sys_ipcclean(status);
    CHILD_CHECK(status == 0);
    CHILD_CHECK(ipctest::queue_exists(q));
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
