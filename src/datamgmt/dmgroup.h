// Local groups and subgroups: their names, their directories under the data-management
// root, the current group and subgroup (the process's working directory follows them),
// access codes of the owner, group and other classes, and files and directories made
// with an owner and mode taken from their parent.
#pragma once

#include <sys/stat.h>

#include <cstdint>

#include "datamgmt/dmtmpl.h"

constexpr int32_t DM_GRPMAX = 14;  // characters of a group or subgroup name

// Statuses of groups and subgroups.
enum : int32_t {
  DM_ST_NOGROUP = 514,    // group directory missing, or no current group
  DM_ST_GROUPBAD = 515,   // group path not a directory, or rights lacking
  DM_ST_NOSUBGRP = 519,   // subgroup directory missing
  DM_ST_SUBGRPBAD = 520,  // subgroup path not a directory, or rights lacking
  DM_ST_NOCURGRP = 540,   // an empty group name and no current group
  DM_ST_NOCURSGP = 541    // an empty subgroup name and no current subgroup
};

// The answer of a group or subgroup query.
struct DM_GRPINFO {
  char name[16];  // zero-terminated
  int32_t owner;  // access codes of the classes (4 when a class lacks search)
  int32_t group;
  int32_t other;
  int32_t user;  // the code that applies to the user
  int32_t uid;   // the directory's owner
  int32_t gid;   // the directory's group
};

// Where the working directory was last put by a group or subgroup selection.
struct DM_CURDIR {
  int32_t kind;      // 1 once a group was selected
  char dir[256];     // "." then, blank-padded
  char grpdir[256];  // the group's name, blank-padded
  char sgpdir[256];  // the subgroup's name, blank-padded (blank for none)
};
extern DM_CURDIR dm_curdir;

// The name normalised into out (16 bytes, zero-terminated): at most 14 characters up to
// the first zero byte, trailing blanks cut, upper case folded. 531 for a comma, a leading
// point, "/", "\" or a control character, or an empty name in mode 1; in mode 2 an empty
// name is the current one (540 / 541 when there is none). Result 0 or the status.
int32_t dm_grpname(int32_t mode, const char* name, char* out);
int32_t dm_sgpname(int32_t mode, const char* name, char* out);

// Checks a group's (subgroup's) directory: the status record and, with error number 0 and
// status 0, a directory on which the user has the required rights. 514 / 519 missing;
// 515 / 520 not a directory or rights lacking; 531 a name that makes no path; another
// system error number in err with status 0.
void dm_chkgdir(const char* group, int32_t required, struct stat& sb, int32_t& err,
                int32_t& status);
void dm_chksgdir(const char* group, const char* subgroup, int32_t required, struct stat& sb,
                 int32_t& err, int32_t& status);

// Selects the current group (subgroup of the current group); the working directory
// changes into it. A failure leaves the current names and the working directory.
void dmgrpn(const char* group, int32_t& status);
void dmsgpn(const char* subgroup, int32_t& status);
// Selects the group and subgroup of a model's directory (a subgroup directory of the
// library, in the host's or the system's form); 514 when it is no subgroup of the library.
void dm_grpofdir(const char* dir, int32_t& status);

// Queries a group (the subgroup of a group); empty names mean the current ones.
void dmqgrp(const char* group, DM_GRPINFO& info, int32_t& status);
void dmqsgp(const char* group, const char* subgroup, DM_GRPINFO& info, int32_t& status);

// The access code of read (4) and write (2) bits: 3 both, 1 read, 2 write, 4 none.
int32_t dm_acccode(int32_t bits);
// The code of the class that applies to the user for a file of the owner and group.
int32_t dm_permsel(int32_t gid, int32_t uid, int32_t owner, int32_t group, int32_t other);

// Changes into a group (mode 1) or a subgroup of the current group (mode 2) and records
// it; on a failure the working directory is the one before.
void dm_chdir(int32_t mode, const char* name, int32_t& err, int32_t& status);
void dm_setcurdir(int32_t mode, const char* name);

// The user's rights (4 read, 2 write, 1 search) on a path; the result is the system error
// number (rights unchanged on an error).
int32_t dm_pathrights(const char* path, int32_t& rights);
// The user's rights on a file of the owner, group and mode.
int32_t dm_rights(int32_t uid, int32_t gid, int32_t mode);

// Creates a file (mode below 01000) or a directory; with takeparent 1 the owner, group
// and permissions come from the parent. 0; 3 another failure; 4 no write on the parent or
// access refused; 10 no space.
int32_t dm_mkfile(const char* path, int32_t mode, int32_t takeparent);

// Expands a path template with the template variables of data management (with
// conversion) into result (PAT_RESULT bytes). 0, or 531 when it cannot be expanded.
int32_t dm_expand(const char* name, char* result);
// Sets the template variable of the name to value (at most 255 bytes kept).
void dm_setvar(const char* name, const char* value);
// 1 when name may become a path component: not empty, ".", "..", no "/", "\" or
// control character.
int32_t dm_namesafe(const char* name);
