// The group and subgroup choice of the remote dialogs: the user keys in "group,subgroup",
// each part is validated on the file server and made current, the remote panel and the
// plot request show the new names, and without a subgroup the users of the group are
// listed to pick one from; in the target mode the names become the move and copy dialog's
// target. Also the prompt helpers and the two text helpers that take a key-in apart.
#pragma once

#include <cstdint>

constexpr int32_t DM_KEYINLEN = 72;  // a key-in field: 71 characters and the zero byte

enum : int32_t {
  DM_SG_MENU = 21,     // the user list ended with a menu choice
  DM_SG_NOENV = 22,    // the user-list environment could not be opened
  DM_SG_NODRAW = 23,   // the list display failed
};

// mode 1 waits for its own input and updates the remote panel; mode 2 (target mode) takes
// the state of the input the caller received (3 a key-in, 4 the user list). fkswitch: one
// character, "1" lets a function key end the wait. state (out): the input state that ended
// the dialog, a key-in as 0. status: the last request's or query's status, 0 on success.
void dm_grpdlg(const int32_t& mode, const char* fkswitch, int32_t& state, int32_t& status);
// The current group and subgroup into the remote dialog record: code 1 the source fields,
// 2 the target fields (16 characters, blank-padded). status: that of the subgroup query.
void dm_grpsave(const int32_t& code, int32_t& status);
// Codes 1-4 show messages 9209-9212 with the group and subgroup (16-character fields, cut
// at their zero byte and shown as 14); a negative code blanks the line of the message of
// its absolute value.
void dm_grpask(const int32_t& code, const char* group, const char* subgroup);
// Code 3 shows message 9380 and code 1 message 9016 with the model name (24 characters);
// code 2 puts the same text into the key-in line; code -1 blanks the line of 9016.
void dm_mdlask(const int32_t& code, const char* name);
// The last key-in, folded to lower case, into field (DM_KEYINLEN bytes, zero-filled after
// the text); length: its characters (at most 71).
void dm_txtfld(int32_t& length, char* field);
// The characters of source (srclen bytes) before its first comma into target (tgtlen
// bytes, blank-padded); position: the comma's position from 1, or srclen + 1 without one.
void dm_txtcpy(const char* source, const int32_t& srclen, char* target, const int32_t& tgtlen,
               int32_t& position);
// The user list of the current group for the subgroup choice: 0, or DM_SG_... .
void dm_sgplist(int32_t& status);

// A current group or subgroup name (zero-terminated, at most 20 characters taken) into a
// 21-character plot request field: blanks, then the name and its zero byte.
void dm_plotname(const char* name, char field[21]);
// A name shown in field 2000 or 3000 of the remote panel (14 characters), when it is open.
void dm_panelname(const int32_t& widget, const char* name);
// Validates a group (part 1) or subgroup (part 2) on the file server, which makes it
// current; then the current name goes into the plot request's field, with panel also into
// the remote panel's field 2000 or 3000 with the list-again switch set, and with changed
// the plot request's changed switch is set. Status 0 (also for a group's 517), else the
// request's.
int32_t dm_grpvalid(const int32_t& part, const char* name, const bool& panel, const bool& changed);
// The message pair of a status, for a dialog's next pass.
void dm_statusmsgs(int32_t status, int32_t pending[2]);
