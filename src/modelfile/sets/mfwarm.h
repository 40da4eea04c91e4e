// Warm start: the session's directory under the installation's warm-start area, the
// plain copies of the session's models in it, and the session data file WS_DATA that
// lists them.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t WS_MAXENT = 201;  // the overlay model and the user models 1 to 200
constexpr int32_t WS_HEADBYTES = 64, WS_ENTBYTES = 20, WS_TAILBYTES = 76;

// The window-list task's state block.
struct WS_STATE {
  char group[16];
  char subgroup[16];
  char name[24];
};

// One model entry: slot, and the date ("mm/dd/yy") and time ("hh:mm:ss") of its copy.
struct WS_ENTRY {
  int32_t slot;
  char date[8];
  char time[8];
};

// WS_DATA: text fields are zero-terminated inside their width and zero-filled after.
struct WS_DATA {
  char group[16];
  char subgroup[16];
  char name[24];
  int32_t kind;   // 1 model 1 only, 2 the overlay model and its list; + 4: tail follows
  int32_t count;  // model entries
  WS_ENTRY ent[WS_MAXENT];
  WS_STATE state;  // tail: the window-list state, then the slot-217 entry
  WS_ENTRY ent217;
};
extern WS_DATA ws_data;
extern WS_STATE ws_state;

void ws_warmstart();

// The file form: head, count entries, and the tail when kind bit 4 is set.
std::string ws_dataencode(const WS_DATA& d);
// 0; 22 when the bytes are shorter than their kind and count say, or the count lies
// outside 0..201.
int32_t ws_datadecode(const std::string& bytes, WS_DATA& d);

// which 1: the process's own id, 2: its parent's; any other value gives status 11.
void ws_getpid(const int32_t& which, int32_t& id, int32_t& status);
void ws_stateput(const char* group, const char* subgroup, const char* name);
void ws_stateget(char* group, char* subgroup, char* name);

// Directories: the path, or the empty text when there is none. Each directory is the
// engine's own (mode 0700); one that exists as a link, of another user or writable by
// others is refused (message 9456).
std::string ws_wrmuserdir();
std::string ws_wrmsessdir(const int32_t& page);
std::string ws_wrmdir();

// date and time: 8 characters each, not terminated; blanks and the system error number
// when the file cannot be examined.
int32_t ws_filedate(const char* path, char* date, char* time);
void ws_wrmstamp(const char* path, const int32_t& i, const int32_t& slot, int32_t& status);
void ws_wrmsave(const char* dir, int32_t& status);
void ws_wrmsave2(const int32_t& flags, const char* dir, int32_t& count, int32_t& status);
void ws_wrmdatawr(const char* dir, int32_t& status);
void ws_wrmdatard(const char* dir, int32_t& status);
void ws_wrmrmfiles(const char* dir, int32_t& status);
int32_t ws_wrmclean(const char* dir);

// The routine of a walk: (path relative to the walked directory, its length, kind 1
// directory, 2 regular file); a non-zero result ends the walk.
using WS_WALKFN = int32_t (*)(const char* path, int32_t length, int32_t kind);
// Walks the directory without following or entering links (a link has kind 0 and is not
// handed to the routine), the working directory untouched. Status 0, 20 not a directory,
// else the system error number.
int32_t ws_dirwalk(const char* dir, const int32_t& maxdepth, const int32_t& withfiles,
                   WS_WALKFN routine);
// The warm-start path pattern table of the installation ("/BIN/wrmpat.bin").
void ws_wrmpatfile(int32_t& table, int32_t& status);
