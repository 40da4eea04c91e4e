#include "base/ipcreg.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/random.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>

#include "base/sigproc.h"

IPC_STATE sys_ipcstate = {0, 0, 0, -1, -1, -1, nullptr, -1, -1, 0, {0, 0, 0, 0}, 0};

namespace {

union semun_arg {
  int val;
  struct semid_ds* buf;
  unsigned short* array;
};

int32_t g_base = IPC_REGKEY;  // the key before it is made the user's own
// The key the registry lives under once chosen (g_keyset): the user's key of the base, or,
// where another user holds that, a key of the user's own kept in the per-user key file.
int32_t g_key = 0;
bool g_keyset = false;
std::string g_lockdir;  // the directory of the key and lock files; empty: the default
int32_t g_delay = 5;
// How long a lock request waits before it counts as failed: a creator that died while
// building the registry leaves the lock taken for good, and nobody may wait for it forever.
constexpr int kLockWaitSeconds = 10;

volatile sig_atomic_t g_lockheld = 0;
sigset_t g_lockmask;

constexpr char kSignature[8] = {'v', 'e', 'v', 'i', 'd', 'i', '\0', '\0'};

IPC_STATE& st() {
  return sys_ipcstate;
}

// The key of the process's effective user computed from the base.
key_t base_key() {
  return static_cast<key_t>(sys_ipcuserkey(g_base, static_cast<uint32_t>(geteuid())));
}
// The registry key: the chosen one, else the computed one.
key_t reg_key() {
  return g_keyset ? static_cast<key_t>(g_key) : base_key();
}

// ---- whose objects a key holds ------------------------------------------------------------

// An object is the session's to use only when its user made it, owns it, and it is
// owner-only: another user's object, or one that others may change, is never attached.
bool own_perm(const struct ipc_perm& p) {
  const uid_t me = geteuid();
  return p.uid == me && p.cuid == me && (p.mode & 0777) == IPC_MODE;
}
bool own_semset(int id) {
  struct semid_ds ds;
  semun_arg a;
  a.buf = &ds;
  return semctl(id, 0, IPC_STAT, a) == 0 && own_perm(ds.sem_perm);
}
bool own_segment(int id) {
  struct shmid_ds ds;
  return shmctl(id, IPC_STAT, &ds) == 0 && own_perm(ds.shm_perm);
}
bool own_queue(int id) {
  struct msqid_ds ds;
  return msgctl(id, IPC_STAT, &ds) == 0 && own_perm(ds.msg_perm);
}

enum class KeyUse { free, own, taken };

// What is under a key: nothing, only objects of the user's own, or something else (an
// object of another user, a loose mode, or one the user may not even look at).
KeyUse probe(key_t key) {
  if (key == IPC_PRIVATE) return KeyUse::taken;
  bool any = false;
  const int ids[3] = {semget(key, 0, 0), shmget(key, 0, 0), msgget(key, 0)};
  for (int k = 0; k < 3; ++k) {
    if (ids[k] < 0) {
      // Any refusal but "none there" means an object this user cannot use.
      if (errno != ENOENT) return KeyUse::taken;
      continue;
    }
    any = true;
    const bool own = k == 0 ? own_semset(ids[k]) : k == 1 ? own_segment(ids[k]) : own_queue(ids[k]);
    if (!own) return KeyUse::taken;
  }
  return any ? KeyUse::own : KeyUse::free;
}

// ---- the per-user key and lock files ---------------------------------------------------

// A directory of the user's own that no one else may enter, opened without following a
// link; -1 when it is not.
int open_owndir(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat sb;
  if (fstat(fd, &sb) != 0 || !S_ISDIR(sb.st_mode) || sb.st_uid != geteuid() ||
      (sb.st_mode & 077) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The directory of the key and lock files: the one set, else "tavrin" in the user's runtime
// directory, else ".tavrin" in the home directory of the password entry; made 0700 when
// asked. Empty when there is none of the user's own.
std::string lock_dir(bool make) {
  auto usable = [make](const std::string& d) {
    if (make) mkdir(d.c_str(), 0700);
    const int fd = open_owndir(d);
    if (fd < 0) return false;
    close(fd);
    return true;
  };
  if (!g_lockdir.empty()) return usable(g_lockdir) ? g_lockdir : std::string();
  const char* run = std::getenv("XDG_RUNTIME_DIR");
  if (run != nullptr && run[0] == '/') {
    const int fd = open_owndir(run);
    if (fd >= 0) {
      close(fd);
      const std::string d = std::string(run) + "/tavrin";
      if (usable(d)) return d;
    }
  }
  const struct passwd* pw = getpwuid(geteuid());
  if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    struct stat sb;
    if (stat(pw->pw_dir, &sb) == 0 && S_ISDIR(sb.st_mode) && sb.st_uid == geteuid()) {
      const std::string d = std::string(pw->pw_dir) + "/.tavrin";
      if (usable(d)) return d;
    }
  }
  return std::string();
}

// The key kept in the key file of dir (the user's own, owner-only regular file).
bool read_keyfile(const std::string& dir, int32_t& key) {
  const int fd = open((dir + "/ipc.key").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat sb;
  char text[24] = {};
  bool ok = fstat(fd, &sb) == 0 && S_ISREG(sb.st_mode) && sb.st_uid == geteuid() &&
            (sb.st_mode & 077) == 0;
  const ssize_t n = ok ? read(fd, text, sizeof text - 1) : -1;
  close(fd);
  if (n <= 0) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || (*end != '\n' && *end != '\0')) return false;
  if (v < INT32_MIN || v > INT32_MAX || v == IPC_PRIVATE) return false;
  key = static_cast<int32_t>(v);
  return true;
}

// Writes the key file through a temporary and a rename.
bool write_keyfile(const std::string& dir, int32_t key) {
  std::string tmp = dir + "/ipc.key.XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(key));
  bool ok = fchmod(fd, 0600) == 0 && write(fd, text, static_cast<size_t>(n)) == n;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rename(tmp.c_str(), (dir + "/ipc.key").c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// The lock file of dir, locked for writing (an open-file lock that ends with its holder):
// its descriptor, -1 when it could not be had within the lock wait.
int take_filelock(const std::string& dir, int wait_seconds) {
  const int fd = open((dir + "/ipc.lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat sb;
  if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != geteuid()) {
    close(fd);
    return -1;
  }
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  for (int tries = 0; tries < wait_seconds * 100; ++tries) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return fd;
    if (errno != EAGAIN && errno != EACCES && errno != EINTR) break;
    struct timespec pause = {0, 10000000};
    nanosleep(&pause, nullptr);
  }
  close(fd);
  return -1;
}

int32_t random_key() {
  uint32_t k = 0;
  if (getrandom(&k, sizeof k, 0) != static_cast<ssize_t>(sizeof k)) {
    k = static_cast<uint32_t>(getpid()) * 0x9E3779B1u ^ static_cast<uint32_t>(time(nullptr));
  }
  return static_cast<int32_t>(k);
}

// Chooses the registry key: the key of the key file, else the user's computed key, the first
// that holds nothing or only the user's own objects; where both are taken by someone else, a
// new key of the user's own, kept in the key file under the lock, so that every session of
// the user takes the same one.
void choose_key() {
  const key_t computed = base_key();
  g_key = static_cast<int32_t>(computed);
  g_keyset = true;
  int32_t kept = 0;
  std::string dir = lock_dir(false);
  const bool has_kept = !dir.empty() && read_keyfile(dir, kept);
  if (has_kept && probe(static_cast<key_t>(kept)) != KeyUse::taken) {
    g_key = kept;
    return;
  }
  if (probe(computed) != KeyUse::taken) return;
  dir = lock_dir(true);
  if (dir.empty()) return;  // nowhere to keep a key of the user's own: the opening fails
  const int lock = take_filelock(dir, kLockWaitSeconds);
  if (lock < 0) return;
  // Another session of the user may have chosen while this one waited for the lock.
  if (read_keyfile(dir, kept) && probe(static_cast<key_t>(kept)) != KeyUse::taken) {
    g_key = kept;
  } else {
    for (int tries = 0; tries < 64; ++tries) {
      const int32_t k = random_key();
      if (k == static_cast<int32_t>(computed) || probe(static_cast<key_t>(k)) != KeyUse::free)
        continue;
      if (write_keyfile(dir, k)) g_key = k;
      break;
    }
  }
  close(lock);
}

// Counts and entries of the attached segment, read and written through memcpy.
int32_t seg_word(int off) {
  int32_t v;
  std::memcpy(&v, st().seg + off, sizeof v);
  return v;
}
void seg_setword(int off, int32_t v) {
  std::memcpy(st().seg + off, &v, sizeof v);
}
int count_off(int table) {
  return IPC_OFF_COUNTS + 4 * table;
}
int entry_off(int table, int slot) {
  return IPC_OFF_TABLES + table * IPC_NSLOTS * IPC_ENTSIZE + slot * IPC_ENTSIZE;
}
int32_t owner_of(int table, int slot) {
  return seg_word(entry_off(table, slot) + 8);
}
void set_owner(int table, int slot, int32_t v) {
  seg_setword(entry_off(table, slot) + 8, v);
}
// A count read back from the shared segment is bounded to what the table can hold.
int32_t get_count(int table) {
  int32_t c = seg_word(count_off(table));
  return c < 0 ? 0 : c > IPC_NSLOTS ? IPC_NSLOTS : c;
}
void set_count(int table, int32_t c) {
  seg_setword(count_off(table), c < 0 ? 0 : c > IPC_NSLOTS ? IPC_NSLOTS : c);
}

bool sem_setval(int semid, int value) {
  semun_arg a;
  a.val = value;
  return semctl(semid, 0, SETVAL, a) == 0;
}

void detach() {
  if (st().seg != nullptr) shmdt(st().seg);
  st().seg = nullptr;
}

void forget_ids() {
  detach();
  st().semid = -1;
  st().shmid = -1;
  st().msqid = -1;
}

// Signals that may be blocked while the lock is held: every catchable one except those
// raised synchronously by a fault, which cannot wait.
void lock_sigset(sigset_t& set) {
  sigfillset(&set);
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS}) sigdelset(&set, s);
}

// Waits on semaphore 0 of set semid (take: -1, release: +1) with the undo flag.
bool lock_op(int semid, short delta) {
  struct sembuf op;
  op.sem_num = 0;
  op.sem_op = delta;
  op.sem_flg = SEM_UNDO;
  struct timespec wait;
  wait.tv_sec = kLockWaitSeconds;
  wait.tv_nsec = 0;
  for (;;) {
    int r = delta < 0 ? semtimedop(semid, &op, 1, &wait) : semop(semid, &op, 1);
    if (r == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool take_lock_on(int semid) {
  if (semid < 0 || g_lockheld) return false;
  sigset_t block, old;
  lock_sigset(block);
  sigprocmask(SIG_BLOCK, &block, &old);
  if (!lock_op(semid, -1)) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  g_lockmask = old;
  g_lockheld = 1;
  return true;
}

bool release_lock_on(int semid) {
  bool ok = lock_op(semid, 1);
  sigset_t old = g_lockmask;
  g_lockheld = 0;
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

// Removes the objects of dead owners (and those recorded for this very process id).
void purge() {
  const int32_t self = sys_ipcownpid();
  for (int t = 0; t < 3; ++t) {
    int32_t c = get_count(t);
    for (int slot = 0; slot < IPC_NSLOTS && c > 0; ++slot) {
      int32_t owner = owner_of(t, slot);
      if (owner == 0) continue;
      --c;
      int32_t p = owner & 0x7FFFFFFF;
      bool gone = p == self;
      if (!gone && p > 0 && kill(p, 0) != 0 && errno == ESRCH) gone = true;
      if (!gone) continue;
      int32_t id = seg_word(entry_off(t, slot) + 4);
      if (sys_ipcrmobj(t, id, p) != 0) {
        set_owner(t, slot, owner | IPC_REFUSED);
      } else {
        set_owner(t, slot, 0);
        set_count(t, get_count(t) - 1);
      }
    }
  }
}

// Builds a new registry after this process created the semaphore set semid.
int32_t build(int semid) {
  int shmid = -1, msqid = -1;
  void* a = reinterpret_cast<void*>(-1);
  bool ok = sem_setval(semid, 0);
  if (ok) ok = (shmid = shmget(reg_key(), IPC_SEGSIZE, IPC_CREAT | IPC_EXCL | IPC_MODE)) >= 0;
  if (ok) ok = (a = shmat(shmid, nullptr, 0)) != reinterpret_cast<void*>(-1);
  if (ok) ok = (msqid = msgget(reg_key(), IPC_CREAT | IPC_EXCL | IPC_MODE)) >= 0;
  if (!ok) {
    sem_setval(semid, 0);
    semctl(semid, 0, IPC_RMID);
    if (a != reinterpret_cast<void*>(-1)) shmdt(a);
    if (shmid >= 0) shmctl(shmid, IPC_RMID, nullptr);
    if (msqid >= 0) msgctl(msqid, IPC_RMID, nullptr);
    return 1;
  }
  st().semid = semid;
  st().shmid = shmid;
  st().msqid = msqid;
  st().seg = static_cast<unsigned char*>(a);
  std::memcpy(st().seg, kSignature, 8);
  std::memcpy(st().seg + IPC_OFF_SIG2, kSignature, 8);
  for (int t = 0; t < 3; ++t) {
    seg_setword(count_off(t), 0);
    for (int slot = 0; slot < IPC_NSLOTS; ++slot) set_owner(t, slot, 0);
  }
  if (!sem_setval(semid, 1)) {
    forget_ids();
    return 1;
  }
  return 0;
}

// Removes whatever exists under the key, unless another process is attached to the
// segment: a registry in use by a live session is never wiped.
// Only objects of the user's own are removed: another user's are not this session's to take.
void wipe() {
  int shmid = shmget(reg_key(), 0, IPC_MODE);
  if (shmid >= 0) {
    struct shmid_ds ds;
    if (shmctl(shmid, IPC_STAT, &ds) == 0 && ds.shm_nattch > 0) return;
  }
  int semid = semget(reg_key(), 0, IPC_MODE);
  if (semid >= 0 && own_semset(semid)) semctl(semid, 0, IPC_RMID);
  if (shmid >= 0 && own_segment(shmid)) shmctl(shmid, IPC_RMID, nullptr);
  int msqid = msgget(reg_key(), IPC_MODE);
  if (msqid >= 0 && own_queue(msqid)) msgctl(msqid, IPC_RMID, nullptr);
}

const char* fatal_text(int32_t code) {
  switch (code) {
    case 1:
      return "fail to create pzelan semaphore, share memory and msgqueue";
    case 2:
      return "fail to access pzelan semaphore, share memory or msgqueue";
    case 3:
      return "vevidi share memory inconsistency";
    case 4:
      return "fail to access pzelan semaphore";
    default:
      return nullptr;
  }
}

}  // namespace

int32_t sys_ipcuserkey(int32_t base, uint32_t uid) {
  // Multiplying by an odd number is one-to-one on 32-bit words, so no two users share a key
  // of one base; the superuser keeps the base itself.
  uint32_t k = static_cast<uint32_t>(base) ^ (uid * 0x9E3779B1u);
  if (k == static_cast<uint32_t>(IPC_PRIVATE)) k = ~static_cast<uint32_t>(base);
  return static_cast<int32_t>(k);
}
void sys_ipcsetkey(int32_t key) {
  g_base = key;
  g_keyset = false;
}
void sys_ipcsetlockdir(const char* dir) {
  g_lockdir = dir != nullptr ? dir : "";
  g_keyset = false;
}
int32_t sys_ipckey() {
  return static_cast<int32_t>(reg_key());
}
void sys_ipcsetdelay(int32_t seconds) {
  g_delay = seconds < 0 ? 0 : seconds;
}

int32_t sys_ipcownpid() {
  return st().ownpid > 0 ? st().ownpid : static_cast<int32_t>(getpid());
}

bool sys_ipclock() {
  return take_lock_on(st().semid);
}
void sys_ipcunlock() {
  if (g_lockheld) release_lock_on(st().semid);
}
bool sys_ipclocked() {
  return g_lockheld != 0;
}

void sys_ipcforget() {
  forget_ids();
  st().setup = 0;
  st().ownpid = 0;
  st().parentpid = 0;
  st().sessq = -1;
  st().sessqslot = -1;
  st().nsemsets = 0;
  for (int32_t& c : st().child) c = 0;
  st().nchild = 0;
}

void sys_ipcdrop() {
  if (st().setup != 0) return;  // the session's own objects are still registered
  forget_ids();
  wipe();
}

int32_t sys_ipcinit(int32_t attempt) {
  int32_t code = 0;
  forget_ids();
  choose_key();
  int semid = semget(reg_key(), 2, IPC_CREAT | IPC_EXCL | IPC_MODE);
  if (semid >= 0) {
    code = build(semid);
  } else if ((semid = semget(reg_key(), 2, IPC_MODE)) < 0 || !own_semset(semid)) {
    code = 4;  // none to open, or not the user's own: never waited on
  } else if (!take_lock_on(semid)) {
    code = 2;
  } else {
    int shmid = shmget(reg_key(), IPC_SEGSIZE, IPC_MODE);
    if (shmid >= 0 && !own_segment(shmid)) shmid = -1;
    void* a = shmid >= 0 ? shmat(shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
    int msqid = msgget(reg_key(), IPC_MODE);
    if (msqid >= 0 && !own_queue(msqid)) msqid = -1;
    if (shmid < 0 || a == reinterpret_cast<void*>(-1) || msqid < 0) {
      release_lock_on(semid);
      if (a != reinterpret_cast<void*>(-1)) shmdt(a);
      code = 2;
    } else {
      st().semid = semid;
      st().shmid = shmid;
      st().msqid = msqid;
      st().seg = static_cast<unsigned char*>(a);
      if (std::strncmp(reinterpret_cast<const char*>(st().seg), kSignature, 8) != 0 ||
          std::strncmp(reinterpret_cast<const char*>(st().seg + IPC_OFF_SIG2), kSignature, 8) !=
              0) {
        release_lock_on(semid);
        forget_ids();  // a damaged registry is not kept attached, so it can be rebuilt
        code = 3;
      } else {
        purge();
        if (!release_lock_on(semid)) {
          forget_ids();
          code = 2;
        }
      }
    }
  }
  sys_ipcfatal(attempt, code);
  return code;
}

void sys_ipcfatal(int32_t attempt, int32_t code) {
  const char* text = fatal_text(code);
  if (attempt < 3 || text == nullptr) return;
  std::fprintf(stderr, "fatal error: %s,\n", text);
  std::fputs("Please ask your system administrator to delete\n", stderr);
  std::fputs("all the ipc resources using 'ipcrm' command.\n", stderr);
}

int32_t sys_ipcreg() {
  int32_t code = sys_ipcinit(1);
  if (code == 0) return 0;
  if (code == 1 || code == 2) {
    if (g_delay > 0) sleep(static_cast<unsigned>(g_delay));
    code = sys_ipcinit(2);
    if (code == 0) return 0;
  }
  wipe();
  return sys_ipcinit(3) == 0 ? 0 : 1;
}

int32_t sys_ipcentry(int32_t op, int32_t table, const IPC_ENTRY& entry, int32_t& slot) {
  if (st().seg == nullptr || !sys_ipclock()) return 1;
  int32_t result = 0;
  if (table < 0 || table > 2) {
    result = 1;
  } else if (op == 2) {
    result = 1;
    for (int s = 0; s < IPC_NSLOTS; ++s) {
      if (owner_of(table, s) != 0) continue;
      std::memcpy(st().seg + entry_off(table, s), &entry, IPC_ENTSIZE);
      slot = s;
      set_count(table, get_count(table) + 1);
      result = 0;
      break;
    }
  } else if (op == 1) {
    if (slot >= 0 && slot < IPC_NSLOTS && owner_of(table, slot) == sys_ipcownpid()) {
      set_owner(table, slot, 0);
      set_count(table, get_count(table) - 1);
    } else {
      result = 1;
    }
  }
  sys_ipcunlock();
  return result;
}

bool sys_ipcgetentry(int32_t table, int32_t slot, IPC_ENTRY& entry) {
  if (table < 0 || table > 2 || slot < 0 || slot >= IPC_NSLOTS) return false;
  if (st().seg == nullptr || !sys_ipclock()) return false;
  std::memcpy(&entry, st().seg + entry_off(table, slot), IPC_ENTSIZE);
  sys_ipcunlock();
  return true;
}

int32_t sys_ipcrmobj(int32_t table, int32_t id, int32_t owner) {
  const uid_t me = geteuid();
  int r = -1;
  auto refused = [](int e) { return e == EACCES || e == EPERM; };
  if (table == IPC_TQUEUE) {
    struct msqid_ds ds;
    if (msgctl(id, IPC_STAT, &ds) != 0) return refused(errno) ? 1 : 0;
    if (ds.msg_perm.uid != me) return 1;
    r = msgctl(id, IPC_RMID, nullptr);
  } else if (table == IPC_TSEGMENT) {
    struct shmid_ds ds;
    if (shmctl(id, IPC_STAT, &ds) != 0) return refused(errno) ? 1 : 0;
    if (ds.shm_perm.uid != me || ds.shm_cpid != (owner & 0x7FFFFFFF)) return 1;
    r = shmctl(id, IPC_RMID, nullptr);
  } else if (table == IPC_TSEMSET) {
    struct semid_ds ds;
    semun_arg a;
    a.buf = &ds;
    if (semctl(id, 0, IPC_STAT, a) != 0) return refused(errno) ? 1 : 0;
    if (ds.sem_perm.uid != me) return 1;
    r = semctl(id, 0, IPC_RMID);
  } else {
    return 1;
  }
  return r != 0 && refused(errno) ? 1 : 0;
}

void sys_msgqcreate(int32_t msgsize, int32_t& status) {
  if (!st().setup && sys_sigvec() != 0) {
    status = 10;
    return;
  }
  if (st().sessq >= 0) {
    status = 17;
    return;
  }
  if (msgsize < 24 || msgsize > 5120) {
    status = 11;
    return;
  }
  // The session queue is the session's own: owner-only permissions.
  int q = msgget(IPC_PRIVATE, IPC_CREAT | IPC_MODE);
  if (q < 0) {
    status = 12;
    return;
  }
  struct msqid_ds ds;
  if (msgctl(q, IPC_STAT, &ds) != 0) {
    msgctl(q, IPC_RMID, nullptr);
    status = 12;
    return;
  }
  IPC_ENTRY e = {0, q, sys_ipcownpid(), msgsize, static_cast<int32_t>(ds.msg_qbytes)};
  int32_t slot = -1;
  if (sys_ipcentry(2, IPC_TQUEUE, e, slot) != 0) {
    msgctl(q, IPC_RMID, nullptr);
    status = 13;
    return;
  }
  st().sessq = q;
  st().sessqslot = slot;
  status = 0;
}

void sys_ipcclean(int32_t& status) {
  if (!st().setup) return;
  status = 0;
  st().setup = 0;
  // Tracked children still alive are told that the session ends, then interrupted.
  if (st().nchild > 0) {
    for (int32_t& pid : st().child) {
      if (pid <= 0) continue;
      const CHILDREC* rec = sys_childfind(pid);
      if (rec != nullptr && rec->state == 1) continue;  // reaped: the id may be reused
      if (kill(pid, 0) != 0) continue;
      if (st().msqid >= 0) {
        struct {
          long mtype;
          int32_t text[6];
        } m;
        std::memset(&m, 0, sizeof m);
        m.mtype = pid;
        m.text[1] = -1;
        msgsnd(st().msqid, &m, sizeof m.text, IPC_NOWAIT);
      }
      kill(pid, SIGINT);
    }
  }
  if (st().sessq >= 0) {
    msgctl(st().sessq, IPC_RMID, nullptr);
    int32_t slot = st().sessqslot;
    sys_ipcentry(1, IPC_TQUEUE, IPC_ENTRY{}, slot);
    st().sessq = -1;
    st().sessqslot = -1;
  }
  if (st().nsemsets > 0 && st().seg != nullptr) {
    const int32_t self = sys_ipcownpid();
    for (int32_t slot = 0; slot < IPC_NSLOTS && st().nsemsets > 0; ++slot) {
      IPC_ENTRY e;
      if (!sys_ipcgetentry(IPC_TSEMSET, slot, e) || e.owner != self) continue;
      sys_ipcrmobj(IPC_TSEMSET, e.id, self);
      int32_t s = slot;
      sys_ipcentry(1, IPC_TSEMSET, e, s);
      --st().nsemsets;
    }
  }
}
