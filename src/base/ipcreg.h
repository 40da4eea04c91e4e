// The IPC resource registry: a System V semaphore set, shared segment and message queue
// under one key for each user of the machine, in which every session enters the queues,
// segments and semaphore sets it creates, with its own process id, so that a later opener
// can remove the objects of processes that ended without cleaning up. The objects are
// owner-only, so each user has a registry of their own and sessions of several users run
// side by side. Also the session's private
// message queue and the clean-up that runs at session end or on a fatal signal.
#pragma once

#include <csignal>
#include <cstdint>

// Layout of the registry segment (32-bit integers in the machine's byte order).
constexpr int32_t IPC_REGKEY = static_cast<int32_t>(0xF8B2D2DCu);  // base of every user's key
// Permissions of every System V object the engine makes, and of its look-ups: the objects
// are their user's own (the sessions and child processes that share them run as that user).
constexpr int IPC_MODE = 0600;
constexpr int IPC_SEGSIZE = 3028;
constexpr int IPC_NSLOTS = 50;     // entries per table
constexpr int IPC_ENTSIZE = 20;    // bytes per entry
constexpr int IPC_OFF_COUNTS = 8;  // three counts: queues, segments, semaphore sets
constexpr int IPC_OFF_TABLES = 20;
constexpr int IPC_OFF_SIG2 = 3020;
constexpr int32_t IPC_REFUSED = static_cast<int32_t>(0x80000000u);  // owner bit 31

// Tables of the registry.
constexpr int32_t IPC_TQUEUE = 0;
constexpr int32_t IPC_TSEGMENT = 1;
constexpr int32_t IPC_TSEMSET = 2;

// One registry entry, as stored in the segment.
struct IPC_ENTRY {
  int32_t reserved;  // 0
  int32_t id;        // System V identifier
  int32_t owner;     // process id of the registering process; 0 = free; bit 31 = removal refused
  int32_t size;      // queue: message size; semaphore set: number of semaphores
  int32_t word;      // queue: a word of its status record (its byte limit); else 0
};
static_assert(sizeof(IPC_ENTRY) == IPC_ENTSIZE);

constexpr int IPC_MAXTRACKED = 4;

// The session's IPC state. Read by the signal handlers, so the words they test are volatile.
struct IPC_STATE {
  volatile sig_atomic_t setup;    // 1 once the session set-up has run
  int32_t ownpid;                 // taken at set-up
  int32_t parentpid;              // the parent process at set-up (parent-termination check)
  int32_t semid;                  // registry semaphore set, -1 while not open
  int32_t shmid;                  // registry segment, -1 while not open
  volatile int32_t msqid;         // registry queue, -1 while not open
  unsigned char* seg;             // attached registry segment, null while not attached
  int32_t sessq;                  // session queue identifier, -1 = none
  int32_t sessqslot;              // its registry slot, -1 = none
  int32_t nsemsets;               // semaphore sets this process registered
  int32_t child[IPC_MAXTRACKED];  // tracked child process ids, 0 = free
  int32_t nchild;                 // occupied tracked slots
};
extern IPC_STATE sys_ipcstate;

// The registry key of user uid from a base key: the base itself for the superuser (uid 0),
// another key for each other user, never IPC_PRIVATE.
int32_t sys_ipcuserkey(int32_t base, uint32_t uid);
// Settings: the base of the registry key (default IPC_REGKEY) and the delay in seconds
// between the first and second opening attempt (default 5). Tests use a base of their own.
// sys_ipckey: the registry key of the process's effective user under the base.
void sys_ipcsetkey(int32_t key);
int32_t sys_ipckey();
// The registry uses only objects of the user's own (owner, creator, mode 0600). Where
// another user holds the computed key, the registry takes a key of the user's own, kept
// in the file ipc.key of a per-user directory and chosen under an fcntl lock on ipc.lock
// beside it; every session of the user reads it back. The directory is "tavrin" in
// XDG_RUNTIME_DIR, else ".tavrin" in the user's home directory (0700, the user's own);
// tests name one of their own here (null or empty: the default).
void sys_ipcsetlockdir(const char* dir);
void sys_ipcsetdelay(int32_t seconds);

// Opens the registry (up to three attempts). 0 open, 1 could not be opened.
int32_t sys_ipcreg();
// One attempt to create or attach the registry; result 0-4 (see sys_ipcfatal).
int32_t sys_ipcinit(int32_t attempt);
// From attempt 3 on, writes the fatal text of the code to the error output.
void sys_ipcfatal(int32_t attempt, int32_t code);
// op 2 registers entry (slot out), op 1 releases slot (entry unused), under the lock.
// Result 0 done, 1 refused.
int32_t sys_ipcentry(int32_t op, int32_t table, const IPC_ENTRY& entry, int32_t& slot);
// Creates and registers the session's private message queue.
void sys_msgqcreate(int32_t msgsize, int32_t& status);
// The clean-up at session end or abnormal end; runs at most once per set-up.
void sys_ipcclean(int32_t& status);

// Helpers of the registry.
int32_t sys_ipcownpid();  // the own process id (the process's own when not set up)
// Takes and releases the registry lock. While it is held every asynchronous signal is
// blocked, so a handler that runs the clean-up can never wait for a lock its own process
// holds. A second take by the same process fails instead of waiting.
bool sys_ipclock();
void sys_ipcunlock();
bool sys_ipclocked();
// Copies entry slot of table under the lock; false when the registry is not open or the
// table or slot is out of range.
bool sys_ipcgetentry(int32_t table, int32_t slot, IPC_ENTRY& entry);
// Removes the object of a table named by an entry on behalf of owner (its process id,
// bit 31 ignored), after checking with IPC_STAT that it exists, belongs to the calling
// user and, for a segment, was created by owner. 0 removed or no longer there,
// 1 refused (another user's object, another creator, or permission).
int32_t sys_ipcrmobj(int32_t table, int32_t id, int32_t owner);
// Detaches the registry and forgets the session's IPC state (tests and forked children).
void sys_ipcforget();
// At the end of a session (after sys_ipcclean): detaches the registry and removes it when
// no other process is attached to it, so the last session leaves no IPC object behind.
void sys_ipcdrop();
