// Another local user who makes objects under a user's registry key first: a semaphore set
// that would hold the lock for good, or an open registry of mode 0666 with a good signature.
// The session uses none of them, leaves them as they are, and runs under a key of its own
// that the user's later sessions read back from the per-user key file. Another user can
// only be become as the superuser, so the tests skip otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/ipcreg.h"
#include "base/sigproc.h"
#include "ipc/ipc_testutil.h"

namespace {

using ipctest::run_child;

union semun_arg {
  int val;
  struct semid_ds* buf;
  unsigned short* array;
};

constexpr uid_t kHostile = 60573;
constexpr uid_t kVictim = 60574;

struct Planted {
  int semid = -1, shmid = -1, msqid = -1;
};

// Objects made under key by user uid with the given mode: a semaphore set of two whose lock
// is taken (value 0), and a registry segment with both signatures and no entries.
Planted plant(uid_t uid, int32_t key, int mode) {
  Planted got;
  int fds[2];
  if (pipe(fds) != 0) return got;
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t p = fork();
  if (p == 0) {
    close(fds[0]);
    Planted made;
    if (setgid(uid) == 0 && setuid(uid) == 0) {
      made.semid = semget(key, 2, IPC_CREAT | IPC_EXCL | mode);
      made.shmid = shmget(key, IPC_SEGSIZE, IPC_CREAT | IPC_EXCL | mode);
      made.msqid = msgget(key, IPC_CREAT | IPC_EXCL | mode);
      if (made.shmid >= 0) {
        void* a = shmat(made.shmid, nullptr, 0);
        if (a != reinterpret_cast<void*>(-1)) {
          auto* seg = static_cast<unsigned char*>(a);
          std::memset(seg, 0, IPC_SEGSIZE);
          std::memcpy(seg, "vevidi\0\0", 8);
          std::memcpy(seg + IPC_OFF_SIG2, "vevidi\0\0", 8);
          shmdt(a);
        }
      }
    }
    if (write(fds[1], &made, sizeof made) != static_cast<ssize_t>(sizeof made)) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  if (read(fds[0], &got, sizeof got) != static_cast<ssize_t>(sizeof got)) got = Planted{};
  close(fds[0]);
  int w = 0;
  waitpid(p, &w, 0);
  return got;
}

struct Perm {
  bool exists = false;
  uid_t uid = 0;
  unsigned mode = 0;
};
Perm sem_perm(int id) {
  struct semid_ds ds;
  semun_arg a;
  a.buf = &ds;
  if (semctl(id, 0, IPC_STAT, a) != 0) return {};
  return {true, ds.sem_perm.uid, ds.sem_perm.mode & 0777u};
}
Perm shm_perm(int id, shmatt_t* nattch = nullptr) {
  struct shmid_ds ds;
  if (shmctl(id, IPC_STAT, &ds) != 0) return {};
  if (nattch != nullptr) *nattch = ds.shm_nattch;
  return {true, ds.shm_perm.uid, ds.shm_perm.mode & 0777u};
}

// Removes what plant made, while it is still there as the other user's (an identifier
// freed meanwhile may have been given to someone else's object).
void unplant(const Planted& p) {
  if (p.semid >= 0 && sem_perm(p.semid).exists && sem_perm(p.semid).uid == kHostile)
    semctl(p.semid, 0, IPC_RMID);
  if (p.shmid >= 0 && shm_perm(p.shmid).exists && shm_perm(p.shmid).uid == kHostile)
    shmctl(p.shmid, IPC_RMID, nullptr);
  struct msqid_ds ds;
  if (p.msqid >= 0 && msgctl(p.msqid, IPC_STAT, &ds) == 0 && ds.msg_perm.uid == kHostile)
    msgctl(p.msqid, IPC_RMID, nullptr);
}

// The key in a key file, as the text it holds.
std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

class IpcForeign : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to become other users";
    key_ = ipctest::test_key();
    char tmpl[] = "/tmp/ipcforeign-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    sys_ipcforget();
    sys_ipcsetkey(key_);
    sys_ipcsetdelay(0);
  }
  void TearDown() override {
    if (dir_.empty()) return;
    sys_ipcforget();
    for (const Planted& p : planted_) unplant(p);
    for (int32_t k : keys_) ipctest::remove_registry(k);
    ipctest::remove_registry(key_);
    sys_ipcsetlockdir(nullptr);
    sys_ipcsetkey(IPC_REGKEY);
    std::filesystem::remove_all(dir_);
  }
  Planted plant_at(uid_t uid, int32_t key, int mode) {
    Planted p = plant(uid, key, mode);
    planted_.push_back(p);
    return p;
  }
  int32_t key_ = 0;
  std::string dir_;
  std::vector<Planted> planted_;
  std::vector<int32_t> keys_;  // registry keys the sessions chose
};

// The superuser's key holds another user's open registry and a held lock: the session runs
// under a key of its own, owner-only, and a later session of the user finds the same key.
TEST_F(IpcForeign, TheSessionTakesAKeyOfItsOwn) {
  sys_ipcsetlockdir(dir_.c_str());
  const int32_t computed = sys_ipcuserkey(key_, 0);
  const Planted p = plant_at(kHostile, computed, 0666);
  ASSERT_GE(p.semid, 0);
  ASSERT_GE(p.shmid, 0);
  ASSERT_GE(p.msqid, 0);
  testing::internal::CaptureStderr();
  ASSERT_EQ(sys_ipcreg(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no fatal text";
  const int32_t chosen = sys_ipckey();
  keys_.push_back(chosen);
  EXPECT_NE(chosen, computed);
  // The registry's objects are the user's own and owner-only, and none is another's.
  EXPECT_NE(sys_ipcstate.semid, p.semid);
  EXPECT_NE(sys_ipcstate.shmid, p.shmid);
  EXPECT_NE(sys_ipcstate.msqid, p.msqid);
  const Perm sem = sem_perm(sys_ipcstate.semid), shm = shm_perm(sys_ipcstate.shmid);
  EXPECT_TRUE(sem.exists && sem.uid == 0 && sem.mode == 0600u);
  EXPECT_TRUE(shm.exists && shm.uid == 0 && shm.mode == 0600u);
  // The other user's objects stay as they were: never attached, the lock never given.
  shmatt_t nattch = 99;
  EXPECT_TRUE(shm_perm(p.shmid, &nattch).exists);
  EXPECT_EQ(nattch, 0u);
  EXPECT_TRUE(sem_perm(p.semid).exists);
  EXPECT_EQ(semctl(p.semid, 0, GETVAL), 0);
  EXPECT_TRUE(ipctest::queue_exists(p.msqid));
  // The chosen key is kept in the user's key file, owner-only.
  const std::string keyfile = dir_ + "/ipc.key";
  EXPECT_EQ(file_text(keyfile), std::to_string(chosen));
  struct stat sb {};
  ASSERT_EQ(stat(keyfile.c_str(), &sb), 0);
  EXPECT_EQ(sb.st_mode & 0777, 0600u);
  // A second session of the user (a process of its own, choosing afresh) opens the same
  // registry and registers in it.
  auto r = run_child([&] {
    sys_ipcforget();
    sys_ipcsetkey(key_);
    CHILD_CHECK(sys_ipcreg() == 0);
    CHILD_CHECK(sys_ipckey() == chosen);
    int32_t status = -1;
    sys_msgqcreate(64, status);
    CHILD_CHECK(status == 0);
    sys_ipcclean(status);
    return 0;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

// Another user plants objects under a second user's computed key, owner-only (so that they
// cannot even be looked at) or open to all: the second user's session starts all the same,
// with status 0 and no fatal text.
TEST_F(IpcForeign, AnotherUsersSessionStartsDespiteThePlantedObjects) {
  const std::string home = dir_ + "/victim";
  ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(chown(home.c_str(), kVictim, kVictim), 0);
  ASSERT_EQ(chown(dir_.c_str(), kVictim, kVictim), 0);
  const int32_t computed = sys_ipcuserkey(key_, kVictim);
  for (int mode : {0600, 0666}) {
    SCOPED_TRACE(mode);
    std::filesystem::remove(home + "/ipc.key");
    const Planted p = plant_at(kHostile, computed, mode);
    ASSERT_GE(p.semid, 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto r = run_child([&] {
      close(fds[0]);
      if (setgid(kVictim) != 0 || setuid(kVictim) != 0) return 9;
      sys_ipcforget();
      sys_ipcsetlockdir(home.c_str());
      int32_t status = -1;
      sys_msgqcreate(64, status);
      const int32_t words[2] = {status, sys_ipckey()};
      if (write(fds[1], words, sizeof words) != static_cast<ssize_t>(sizeof words)) return 8;
      CHILD_CHECK(status == 0);
      struct shmid_ds ds;
      CHILD_CHECK(shmctl(sys_ipcstate.shmid, IPC_STAT, &ds) == 0);
      CHILD_CHECK(ds.shm_perm.uid == kVictim && (ds.shm_perm.mode & 0777) == 0600);
      CHILD_CHECK(sys_ipcstate.shmid != p.shmid && sys_ipcstate.semid != p.semid);
      sys_ipcclean(status);
      sys_ipcdrop();
      return 0;
    });
    close(fds[1]);
    int32_t words[2] = {-1, 0};
    EXPECT_EQ(read(fds[0], words, sizeof words), static_cast<ssize_t>(sizeof words));
    close(fds[0]);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(words[0], 0) << "the session's status";
    EXPECT_EQ(r.err.find("fatal error"), std::string::npos) << r.err;
    EXPECT_NE(words[1], computed);
    if (words[1] != 0) keys_.push_back(words[1]);
    EXPECT_TRUE(sem_perm(p.semid).exists) << "the other user's objects stay";
    EXPECT_TRUE(shm_perm(p.shmid).exists);
    unplant(p);
  }
}

// A key file that is not the user's own, or a link, is not believed.
TEST_F(IpcForeign, AKeyFileOfAnotherUserIsNotRead) {
  sys_ipcsetlockdir(dir_.c_str());
  const int32_t computed = sys_ipcuserkey(key_, 0);
  // A free key named by a key file another user owns: the computed key is taken instead.
  const int32_t bait = key_ ^ 0x00550000;
  const std::string keyfile = dir_ + "/ipc.key";
  std::ofstream(keyfile) << bait << "\n";
  ASSERT_EQ(chmod(keyfile.c_str(), 0600), 0);
  ASSERT_EQ(chown(keyfile.c_str(), kHostile, kHostile), 0);
  ASSERT_EQ(sys_ipcreg(), 0);
  keys_.push_back(sys_ipckey());
  EXPECT_EQ(sys_ipckey(), computed);
  EXPECT_FALSE(ipctest::registry_exists(bait));
}

}  // namespace
