// The protocol's command-script runner: the name tables, the script file runner, the
// command-line dispatcher and the ten command routines.
#pragma once

#include <cstdint>
#include <cstdio>

struct KFS_MBUF;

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
// Runs one command line; file is the script it comes from (null for a single line, as
// from a file server). A line without a command word gives 0, an unknown word 110. A line
// that a TCP client sent may only run DUMP, MSG and DAR; any other command is refused (110).
int32_t ScrDispatch(std::FILE* file, const char* line);
// Runs one command line that a client sent (the server's command request) as ScrDispatch
// runs a single line, except that CALL is refused (110) and opens nothing: a client
// names no file of the server.
int32_t ScrDispatchClient(const char* line);
// Reads the message that follows in the script into a new message: 0, or the code of the
// read (reported on the error output), or 101.
int32_t ScrReadMessage(std::FILE* file, KFS_MBUF*& msg);
void ScrStateDump(std::FILE* stream);

int32_t ScrCmdClient(std::FILE* file, const char* line);
int32_t ScrCmdCall(std::FILE* file, const char* line);
int32_t ScrCmdDump(std::FILE* file, const char* line);
int32_t ScrCmdMsg(std::FILE* file, const char* line);
int32_t ScrCmdMaxData(std::FILE* file, const char* line);
int32_t ScrCmdTrace(std::FILE* file, const char* line);
int32_t ScrCmdServer(std::FILE* file, const char* line);
int32_t ScrCmdEcho(std::FILE* file, const char* line);
int32_t ScrCmdMessage(std::FILE* file, const char* line);
int32_t ScrCmdDar(std::FILE* file, const char* line);
