// The file-server session start, the choice of a file system (typed, or from the "fslist"
// panel) and the log-on through the "logpass" panel, validated by the server. The
// validated file system, login name and password become the session defaults.
#pragma once

#include <cstdint>

#include "datamgmt/dmfstab.h"
#include "datamgmt/dmrmdlg.h"
#include "session/evstate.h"

constexpr int32_t KFS_LOGONMAX = 24;

enum : int32_t {
  KFS_PROMPTGENERAL = 0,
  KFS_PROMPTLOGIN = 1,
  KFS_PROMPTPASSWORD = 2,
};

// The log-on fields the "logpass" panel fills. The password is cleared when a log-on
// attempt ends; the login name stays for the next log-on.
struct KFS_LOGON {
  char login[KFS_LOGONMAX + 1];     // zero-terminated
  char password[KFS_LOGONMAX + 1];  // zero-terminated; never traced, dumped or reported
  int32_t prompt;                   // KFS_PROMPT...
};
extern KFS_LOGON kfs_logon;

// Start values: empty fields, general prompt, no session started, no list panel.
void kfs_logonstart();

// Starts the protocol session on the first call of the engine's life: the start-up script
// is dir/kfs.ini, "c:" standing for the installation's PROFILE directory; a path that is
// there but no regular file is not run. Later calls do nothing.
void KfsOpenSession(RMDLG* dlg, const char* dir);
// The file-system choice. fkswitch: "1" lets a function key end it. cls: the input class
// that ended it; 0 after a typed choice that was logged on, 4 after one from the list.
void KfsSelectFs(const char* fkswitch, int32_t& cls);
// Opens the "fslist" panel with the table's rows, the current file system's highlighted.
void KfsFsList(int32_t& status);
void KfsFsListCb(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t& row, int32_t& status);
// Logs on to the entry's file system when it asks for it; msgs: 0, 0 on success or when no
// log-on was needed, else the messages to show (9324 first when the user cancelled).
void KfsLogin(const FST_REC& entry, int32_t msgs[2]);
void KfsLogpassCb(EV_STATE& result, int32_t& panel, int32_t& widget, int32_t& unused, int32_t& status);
// Asks the server whether the log-on is accepted: 0, 513, 1006, 1007 or a status of the
// file-system table. Accepted: the session defaults become (name, login, password).
void KfsValidateAccess(const char* name, const char* login, const char* password, int32_t& status);
// Window-library request 19: 0 for mode 1 (a password is being typed), 1 otherwise.
void KfsEchoCtl(const int32_t& mode);

// The id of the open "fslist" panel (0 none), for tests.
int32_t kfs_fslistpanel();
