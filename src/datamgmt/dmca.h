// The data-management control area: its start, the profile values it takes, the five
// model-file slots and the template variables of the path templates.
#pragma once

#include <sys/stat.h>

#include <cstdint>

constexpr int32_t DM_NSLOTS = 5;      // slots 0 to 4
constexpr int32_t DM_PATHMAX = 255;   // longest path a slot or a remembered directory holds
constexpr int32_t DM_MAXFIELDS = 20;  // model-name fields kept from the profile
constexpr int32_t DM_NVARS = 10;      // template variables
constexpr int32_t DM_VARNAME = 12;    // bytes of a template variable name
constexpr int32_t DM_VARVALUE = 256;  // bytes of a template variable value

// Statuses of local data management.
enum : int32_t {
  DM_ST_AGAIN = 510,     // already initialised
  DM_ST_NOROOT = 511,    // the root directory does not exist
  DM_ST_ROOTPERM = 512,  // no read and search rights on the root
  DM_ST_NOINIT = 513,    // not initialised
  DM_ST_MISSING = 527,   // the model file does not exist
  DM_ST_ACCESS = 528,    // access refused, or a header shorter than 112 bytes
  DM_ST_BADARG = 531,    // a bad argument
  DM_ST_NOSLOT = 533,    // every slot in use (also too many open files)
  DM_ST_NOSPACE = 536,   // no space (also fewer bytes written than asked)
  DM_ST_EXISTS = 538,    // mode 2 and the file exists
  DM_ST_SHORT = 539      // a segment was read short
};

// One model-file slot.
struct DM_SLOT {
  int32_t mode;   // -1 free, 1 read, 2 create, 3 update
  int32_t ftype;  // 1, the model-file type
  int32_t fd;     // the open file, or -1
  char path[DM_PATHMAX + 1];
  int32_t backup;  // 1 while the previous file has its backup name
  int32_t kind;    // 1 opened by dmofl, 2 opened by dmread or dmwrit
};

struct DM_LSTREC;  // an open model list (dmlist.h)

constexpr int32_t DM_NLISTS = 3;

struct DMCA {
  int32_t initialised;
  int32_t uid, gid;
  DM_SLOT slots[DM_NSLOTS];
  char root[DM_PATHMAX + 1];  // POSIX form, zero-terminated
  int32_t dirmode;            // mode of directories made on the way to a model file
  int32_t dirmode2;           // the profile's second directory mode (carried)
  int32_t filemode;           // mode of new model files (no execute bits)
  int32_t nfields;            // model-name fields
  int32_t widths[DM_MAXFIELDS];
  DM_LSTREC* lists[DM_NLISTS];                    // the list handle table (null: empty)
  // The current group and subgroup: name (NUL-terminated, at most 14 characters), their
  // directory's status record and the user's rights on it. Empty names: none current.
  char grpname[16];
  struct stat grpstat;
  int32_t grprights;
  char sgpname[16];
  struct stat sgpstat;
  int32_t sgprights;
  char varnames[DM_NVARS][DM_VARNAME];    // blank-padded
  char varvalues[DM_NVARS][DM_VARVALUE];  // zero-terminated; value 0 the root
};
extern DMCA dmca;

// Start values: not initialised, every slot free, no root, the profile's start values.
void dmca_start();

// Starts data management once per process. Status 0; 510 already started (nothing
// changes); 511 the root is missing (started all the same); 512 no read and search rights
// on the root (not started); 532-536 the root cannot be examined (not started).
void dm_inienv(int32_t& status);

// The data-management values of the user profile (the profile's start values where the
// profile has no record). Status always 0.
void dm_parmrd(int32_t& dirmode2, int32_t& dirmode, int32_t& filemode, char* root, int32_t& nfields,
               int32_t* widths, int32_t& status);

// The data-management root (POSIX form), empty before dm_inienv.
const char* dm_root();
