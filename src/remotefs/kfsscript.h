// The protocol's command-script runner: the name tables, the script file runner and the
// command routines that do not talk to a server.
#pragma once

#include <cstdint>
#include <cstdio>

// One entry of a name table: a code and a name of at most 32 characters. Entry 0 holds
// the count of the entries that follow in its code.
struct KFS_NAMEENT {
  int32_t code;
  char name[32];
};
static_assert(sizeof(KFS_NAMEENT) == 36);

extern const KFS_NAMEENT kfs_scrcmdtab[];
extern const KFS_NAMEENT kfs_trcopttab[];

// The first entry whose name equals name exactly: true with its code.
bool KfsFindName(const KFS_NAMEENT* table, const char* name, int32_t* code);
// The first entry with the code: true with the address of its (terminated) name.
bool KfsFindCode(const KFS_NAMEENT* table, int32_t code, const char** name);

// The command's code, 0 when the word is unknown.
int32_t ScrCmdCode(const char* word);
// True when the token is key=value with a key and a value of one character at least and
// the token is 3 characters long at least; key and value hold 121 bytes.
bool ScrKeyValue(const char* token, char* key, char* value);
// Runs a script file; 0, the first failing command's code, or 106 for a called script
// that cannot be opened (or beyond 16 open scripts).
int32_t ScrRunFile(const char* path);
void ScrStateDump(std::FILE* stream);

int32_t ScrCmdClient(std::FILE* file, const char* line);
int32_t ScrCmdCall(std::FILE* file, const char* line);
int32_t ScrCmdDump(std::FILE* file, const char* line);
int32_t ScrCmdMsg(std::FILE* file, const char* line);
int32_t ScrCmdMaxData(std::FILE* file, const char* line);
int32_t ScrCmdTrace(std::FILE* file, const char* line);
