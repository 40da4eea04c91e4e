// UNIX errors, user identity and system wrappers: the five-entry error history, error
// texts and their status numbers, the user's identity for the advisory access checks, and
// small wrappers around the time, sleep, working-directory and user/group calls.
#pragma once

#include <sys/stat.h>

#include <cstdint>

// ERRHIST: the five most recent error numbers, entry[0] the most recent; -1 empty.
struct ERRHIST {
  int32_t started;  // set (with all entries -1) by the first sys_saverr
  int32_t entry[5];
};
extern ERRHIST errhist;
void errhist_start();

// SYSIDS: the identity used by the access checks, recorded once by sys_ugidinit.
struct SYSIDS {
  int32_t recorded;
  int32_t uid;
  int32_t gid;
  int32_t superuser;    // 1 when the effective user id is 0
  int32_t name_looked;  // the login name below has been looked up (empty when unknown)
  char name[256];
};
extern SYSIDS sysids;
void sysids_start();

// PROCIDS: user, group and process id, recorded once on first need.
struct PROCIDS {
  int32_t recorded;
  int32_t uid;
  int32_t gid;
  int32_t pid;
};
extern PROCIDS procids;
void procids_start();

// The saved working directory of sys_savecwd.
void savedcwd_start();

// Status numbers of sys_errstat.
constexpr int32_t ST_ERR_60 = 532;
constexpr int32_t ST_ERR_NFILES = 533;
constexpr int32_t ST_ERR_OTHER = 534;
constexpr int32_t ST_ERR_PERM = 535;
constexpr int32_t ST_ERR_SPACE = 536;

// Errors.
int32_t sys_saverr(int32_t err, int32_t flag);
void sys_errtext(int32_t err, int32_t width, char* field, int32_t& length);
void sys_errtxf(int32_t err, int32_t width, char* field, int32_t& length);
void sys_lasterrtx(int32_t err, int32_t width, char* field, int32_t& length);  // = sys_errtxf
int32_t sys_errtexts(int32_t count, int32_t width, int32_t& given, char* fields, int32_t* lengths);
void sys_errstat(int32_t err, int32_t& status);

// Identity and access.
void sys_ugidinit();
int32_t sys_chkperm(const struct stat& st);
int32_t sys_getuid();
int32_t sys_getgid();
int32_t sys_getpid();
int32_t sys_idsinit();
int32_t sys_usrid(const char* name);
int32_t sys_grpid(const char* name);
int32_t sys_usrname(int32_t uid, char* field);
int32_t sys_grpname(int32_t gid, char* field);

// Time, directories and processes.
void ut_datetime(int32_t& year, int32_t& month, int32_t& day, int32_t& yday, int32_t& wday,
                 int32_t& hour, int32_t& minute, int32_t& second, int32_t& status);
void ut_datepid(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                int32_t& second, int32_t& pidnum);
// The seventh value of ut_datepid for a process id.
int32_t ut_pidnumber(int32_t pid);
void sys_sleep(int32_t seconds);
int32_t sys_chdir(const char* path);
int32_t sys_savecwd();
int32_t sys_restcwd();
int32_t sys_getcwd(char* buffer, int32_t capacity, int32_t& length);
