// Stand-ins for the group and subgroup choice of the remote dialogs and its small helpers
// (the prompts of a group, a subgroup and a model name, the copy of the current group and
// subgroup into the dialog record, the key-in text helpers) and the user list.
// pending: data management's group and subgroup choice and the user list are not built;
// these do what the model-management list needs of them: the target mode of the choice
// (a key-in "group,subgroup" validated on the file server; the user list keeps the current
// subgroup), the prompts, the copies and the key-in helpers.
#pragma once

#include <cstdint>

// Copies the current group and subgroup (blank-padded to 16) into the dialog record's
// source fields (code 1) or target fields (code 2); the subgroup query's status.
void dm_grpsave(const int32_t& code, int32_t& status);
// Codes 1 to 4 show message 9209 to 9212 with the group and the subgroup (16-character
// fields, cut at a zero byte, at most 14 shown); a negative code blanks that message's line.
void dm_grpask(const int32_t& code, const char* group, const char* subgroup);
// Code 3 shows message 9380 and code 1 message 9016 with the name (24 characters, blank
// when its first four bytes are zero); code 2 makes the name the key-in line's text; -1
// blanks the line of message 9016.
void dm_mdlask(const int32_t& code, const char* name);
// The last key-in folded to lower case, at most 71 characters and a zero byte, in field (72
// characters); its length.
void dm_txtfld(int32_t& length, char* field);
// The characters of source (length bytes) before its first comma into target (tlen bytes,
// blank-padded); position: the comma's position from 1, or length + 1 without one.
void dm_txtcpy(const char* source, const int32_t& length, char* target, const int32_t& tlen,
               int32_t& position);
// The group and subgroup choice. Only the target mode (2) is stood in for: with state 3 the
// last key-in ("group,subgroup", "group" or ",subgroup") is validated and becomes the
// target of the dialog record; with state 4 the user list is shown for the target subgroup.
// The session's current group and subgroup are made current again. State 3 comes back as 0.
void dm_grpdlg(const int32_t& mode, char* fkswitch, int32_t& state, int32_t& status);
// The user list of the current group: 0 (nothing is chosen).
void dm_sgplist(int32_t& status);
