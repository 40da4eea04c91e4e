/*
 * Runs the protocol's command scripts. ScrRunFile hands the lines that start with "!" to
 * ScrDispatch, which looks the command word up and calls its ScrCmd function; CALL leads back into
 * ScrRunFile, and MESSAGE reads the lines after it from the same file. A single command line comes
 * in with a null file instead. Commands return 0 or a code, and a code other than 0 stops the
 * script and the scripts that called it. File name, line number and nesting sit in the shared
 * kfs_scrstate and are put back after a nested run.
 */
#include "remotefs/kfsscript.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "remotefs/kfsinit.h"
#include "remotefs/kfsmsg.h"
#include "remotefs/kfsobj.h"
#include "remotefs/kfsparse.h"
#include "remotefs/kfsrc.h"
#include "remotefs/kfsscr.h"
#include "remotefs/kfssrv.h"
#include "remotefs/kfstcp.h"
#include "remotefs/kfstext.h"
#include "remotefs/kfstrace.h"
#include "remotefs/kfstxn.h"

// The numbering starts at 1 because ScrCmdCode uses 0 for a word that is no command.
enum : int32_t {
  SCR_CALL = 1,
  SCR_CLIENT,
  SCR_DAR,
  SCR_DUMP,
  SCR_ECHOTEST,
  SCR_MAXDATA,
  SCR_MESSAGE,
  SCR_MSG,
  SCR_SERVER,
  SCR_TRACE,
};

// Entry 0 of a name table is no name: its code holds the number of entries that follow, here 10. A
// new command needs this count raised, or the searches stop before it.
const KFS_NAMEENT kfs_scrcmdtab[] = {
    {10, ""},          {SCR_CALL, "CALL"},       {SCR_CLIENT, "CLIENT"},
    {SCR_DAR, "DAR"},  {SCR_DUMP, "DUMP"},       {SCR_ECHOTEST, "ECHOTEST"},
    {SCR_MAXDATA, "MAXDATA"}, {SCR_MESSAGE, "MESSAGE"}, {SCR_MSG, "MSG"},
    {SCR_SERVER, "SERVER"}, {SCR_TRACE, "TRACE"},
};

const KFS_NAMEENT kfs_trcopttab[] = {
    {13, ""},
    {TRC_OFF, "OFF"},
    {TRC_ALL, "ALL"},
    {TRC_COMM, "COMM"},
    {TRC_MESSAGES, "MESSAGES"},
    {TRC_MEMORY, "MEMORY"},
    {TRC_TRANSACTIONS, "TRANSACTIONS"},
    {TRC_SCRIPT, "SCRIPT"},
    {TRC_STATS, "STATS"},
    {TRC_TIME, "TIME"},
    {TRC_CLIENT_SIDE_MESSAGES, "CLIENT_SIDE_MESSAGES"},
    {TRC_CLIENT_SIDE_ALL, "CLIENT_SIDE_ALL"},
    {TRC_SERVER_SIDE_MESSAGES, "SERVER_SIDE_MESSAGES"},
    {TRC_SERVER_SIDE_ALL, "SERVER_SIDE_ALL"},
};

namespace {

// The most script files open at once through CALL.
constexpr int32_t SCR_NESTMAX = 16;
// The most characters of a command line that a command looks at.
constexpr int SCR_CMDMAX = 120;

// The entry name as a terminated text (a full 32-character name has no terminator).
std::string entry_name(const KFS_NAMEENT& e) {
  return std::string(e.name, strnlen(e.name, sizeof e.name));
}

// The three lines of a command's error report; the result is 110.
int32_t cmd_error(const char* word, const std::string& text, const char* line) {
  KfsTrace(kfs_fmt("Script error - command [%s]\n", word).c_str());
  KfsTrace(text.c_str());
  KfsTrace(line);
  return KFS_RC_CMDFILEERROR;
}

// The command line's own copy, its command word as written, and the rest after the word
// and the one delimiter that follows it (null when the line ends with the word).
struct CmdLine {
  char copy[SCR_CMDMAX + 1];
  char word[SCR_CMDMAX + 1];
  const char* rest;
  // "!MSG hello" gives the word "MSG" and the rest "hello"; "!MSG " gives a null rest, since
  // nothing follows the delimiter. The rest points into copy, so a CmdLine must not be copied: the
  // new one's rest would still point into the first.
  explicit CmdLine(const char* line) {
    KfsStrCopy(copy, line != nullptr ? line : "", SCR_CMDMAX);
    copy[std::strlen(copy)] = '\0';
    const char* p = copy;
    while (*p == ' ' || *p == '!') ++p;
    const size_t n = std::strcspn(p, " !");
    std::memcpy(word, p, n);
    word[n] = '\0';
    p += n;
    rest = *p != '\0' && p[1] != '\0' ? p + 1 : nullptr;
  }
};

// Writes a text to standard output and to the trace with the time stamp on, the trace
// state restored afterwards.
int32_t dump_like(const char* line, const char* heading, const char* traced, bool empty) {
  CmdLine cl(line);
  const int32_t old = kfs_trcstate.state;
  TrcSetState(old | TRC_TIME);
  KfsPrint(heading);
  TrcWrite(traced);
  if (cl.rest != nullptr) {
    KfsPrint(cl.rest);
    TrcWrite(cl.rest);
  } else if (empty) {
    KfsPrint("\n");
    TrcWrite("\n");
  }
  TrcSetState(old);
  return 0;
}

// A keyword's value as a number: text that is no number reads as 0; false beyond the
// 32-bit range.
bool key_number(const char* value, int32_t& n) {
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(value, &end, 10);
  if (end == value) {
    n = 0;
    return true;
  }
  // Both tests are needed: where long has 64 bits, 3000000000 raises no ERANGE and is caught by
  // the 32-bit limits. Characters after the digits are ignored, which ECHOTEST relies on for 4K.
  // On false n is left alone.
  if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return false;
  n = static_cast<int32_t>(v);
  return true;
}

// The keyword codes of CLIENT, SERVER and ECHOTEST.
enum : int32_t { KEY_KFS = 1, KEY_COUNT, KEY_SIZE, KEY_PORT, KEY_QUEUEDEPTH, KEY_RETRIES, KEY_TIMEOUT };

const KFS_NAMEENT kfs_clientkeytab[] = {
    {3, ""}, {KEY_PORT, "PORT"}, {KEY_RETRIES, "RETRIES"}, {KEY_TIMEOUT, "TIMEOUT"},
};
const KFS_NAMEENT kfs_serverkeytab[] = {
    {5, ""},
    {KEY_KFS, "KFS"},
    {KEY_PORT, "PORT"},
    {KEY_QUEUEDEPTH, "QUEUEDEPTH"},
    {KEY_RETRIES, "RETRIES"},
    {KEY_TIMEOUT, "TIMEOUT"},
};
const KFS_NAMEENT kfs_echokeytab[] = {
    {3, ""}, {KEY_KFS, "KFS"}, {KEY_COUNT, "COUNT"}, {KEY_SIZE, "SIZE"},
};

// Takes the key=value tokens after the command word one by one. An invalid token or an
// unknown key is reported and ends the walk; apply (code, value) gives the text of a value
// error ("" when the value is taken), which is reported while the walk goes on. 0 or 110.
template <class Apply>
int32_t keyword_args(const CmdLine& cl, const KFS_NAMEENT* table, const char* line, Apply apply) {
  if (cl.rest == nullptr) return 0;
  int32_t rc = 0;
  char args[SCR_CMDMAX + 1];
  KfsStrCopy(args, cl.rest, SCR_CMDMAX);
  char* save = nullptr;
  for (char* tok = strtok_r(args, " ,", &save); tok != nullptr; tok = strtok_r(nullptr, " ,", &save)) {
    char key[SCR_CMDMAX + 1], value[SCR_CMDMAX + 1];
    // Blanks separate tokens and may not surround the "=", so "PORT = 5" is refused at the token
    // "PORT".
    if (!ScrKeyValue(tok, key, value))
      return cmd_error(cl.word, kfs_fmt("Invalid keyword argument [%s]\n", tok), line);
    KfsUpper(key);
    int32_t code = 0;
    if (!KfsFindName(table, key, &code))
      return cmd_error(cl.word, kfs_fmt("Unrecognized keyword [%s]\n", key), line);
    // The value takes effect at once. An error later in the line does not undo it, and a good
    // value later does not clear the 110 kept in rc.
    const std::string err = apply(code, value);
    if (!err.empty()) rc = cmd_error(cl.word, err, line);
  }
  return rc;
}

// The first token after the command word (delimited by blanks and commas), "" when none.
void first_arg(const CmdLine& cl, char* out) {
  out[0] = '\0';
  if (cl.rest == nullptr) return;
  const char* p = KfsSkipBlanks(cl.rest);
  const size_t n = std::strcspn(p, " ,");
  std::memcpy(out, p, n);
  out[n] = '\0';
}

const std::string kKfsNameLong = kfs_fmt("KFS name length greater than %d characters\n", KFS_KFSNAMEMAX);

}  // namespace

// Each accepted value goes to the TCP settings as it is read, and the settings are printed even
// when a value was refused. "PORT=5000,RETRIES=-1" sets the port, reports the retries and returns
// 110.
int32_t ScrCmdClient(std::FILE*, const char* line) {
  CmdLine cl(line);
  bool portset = false;
  const int32_t rc = keyword_args(cl, kfs_clientkeytab, line, [&](int32_t code, const char* value) -> std::string {
    int32_t n = 0;
    const bool inrange = key_number(value, n);
    if (code == KEY_PORT) {
      // The client's table has no KFS key, so this catches a second PORT.
      if (portset) return "Specify either KFS name or port ID but not both\n";
      if (!inrange || n < 0) return "port ID must be non-negative\n";
      TcpSetCliPort(n);
      portset = true;
    } else if (code == KEY_RETRIES) {
      if (!inrange || n < 0) return "max retries value must not be negative\n";
      TcpSetCliRetries(n);
    } else {
      if (!inrange || n < 1) return "timeout value must be positive\n";
      TcpSetCliWait(n);
    }
    return "";
  });
  TcpStateDump(stdout);
  std::fflush(stdout);
  return rc;
}

// An error in the arguments returns before SrvInit is called, though values accepted up to then
// stay set. The place is given once, as a KFS name or as a port. Server mode is entered only after
// SrvInit succeeds.
int32_t ScrCmdServer(std::FILE*, const char* line) {
  CmdLine cl(line);
  bool placeset = false;  // a KFS name or a port given
  const int32_t rc = keyword_args(cl, kfs_serverkeytab, line, [&](int32_t code, const char* value) -> std::string {
    if (code == KEY_KFS) {
      if (placeset) return "Specify either KFS name or port ID but not both\n";
      if (std::strlen(value) > static_cast<size_t>(KFS_KFSNAMEMAX)) return kKfsNameLong;
      TcpSetSrvName(value);
      placeset = true;
      return "";
    }
    int32_t n = 0;
    const bool inrange = key_number(value, n);
    switch (code) {
      case KEY_PORT:
        if (placeset) return "Specify either KFS name or port ID but not both\n";
        if (!inrange || n < 0) return "port ID must be non-negative\n";
        TcpSetSrvPort(n);
        placeset = true;
        break;
      case KEY_QUEUEDEPTH:
        if (!inrange || n < 1) return "queue depth must be positive\n";
        TcpSetQueueDepth(n);
        break;
      case KEY_RETRIES:
        if (!inrange || n < 0) return "max retries value must be not be negative\n";
        TcpSetSrvRetries(n);
        break;
      default:
        if (!inrange || n < 1) return "timeout value must be positive\n";
        TcpSetSrvWait(n);
        break;
    }
    return "";
  });
  if (rc != 0) return rc;
  const int32_t init = SrvInit();
  if (init == 0) {
    TcpStateDump(stdout);
    std::fflush(stdout);
    KfsSetMode(KFS_MODESERVER);
  }
  return init;
}

// The test runs only when the whole argument list was good, and defaults to a count of 1 and a
// size of 4 with "*LOCAL*". Its result is also the command's code, so a failed test stops the
// script.
int32_t ScrCmdEcho(std::FILE*, const char* line) {
  CmdLine cl(line);
  char kfsname[KFS_KFSNAMEMAX + 1] = "*LOCAL*";
  int32_t count = 1;
  int32_t size = 4;
  const int32_t rc = keyword_args(cl, kfs_echokeytab, line, [&](int32_t code, const char* value) -> std::string {
    if (code == KEY_KFS) {
      if (std::strlen(value) > static_cast<size_t>(KFS_KFSNAMEMAX)) return kKfsNameLong;
      KfsStrCopy(kfsname, value, KFS_KFSNAMEMAX);
      return "";
    }
    int32_t n = 0;
    bool inrange = key_number(value, n);
    if (code == KEY_COUNT) {
      if (!inrange || n < 1) return "count value must be positive\n";
      count = n;
      return "";
    }
    // SIZE: the number, in kilobytes or megabytes when it ends in K or M.
    const char last = value[std::strlen(value) - 1];
    const int64_t unit = (last == 'K' || last == 'k') ? 1024 : (last == 'M' || last == 'm') ? 1048576 : 1;
    // Worked out in 64 bits: 4K gives 4096, while 2048M gives 2147483648, one more than the 32-bit
    // limit, and is refused instead of wrapping round to a negative size.
    const int64_t bytes = static_cast<int64_t>(n) * unit;
    if (bytes > INT32_MAX) inrange = false;
    if (!inrange || bytes < 4) return "size value must be >= 4\n";
    size = static_cast<int32_t>(bytes);
    return "";
  });
  if (rc != 0) return rc;
  const int32_t result = KfsEchoTest(kfsname, count, size);
  KfsPrint("Echo test complete\n");
  KfsPrint(KfsRcText(result));
  return result;
}

// The message is read completely before it is sent, so a damaged one is not sent in part. A failed
// ScrReadMessage leaves msg null with nothing to free; after a good read the message belongs to
// this function.
int32_t ScrCmdMessage(std::FILE* file, const char* line) {
  // A message is read from the lines that follow in a script; a single command line has none.
  if (file == nullptr) return KFS_RC_CMDFILEERROR;
  CmdLine cl(line);
  char kfsname[SCR_CMDMAX + 1];
  first_arg(cl, kfsname);
  if (kfsname[0] == '\0') std::strcpy(kfsname, "*LOCAL*");
  if (std::strlen(kfsname) > static_cast<size_t>(KFS_KFSNAMEMAX)) return cmd_error(cl.word, kKfsNameLong, line);
  KFS_MBUF* msg = nullptr;
  if (ScrReadMessage(file, msg) != 0) return cmd_error(cl.word, "Error in formatted message contents\n", line);
  const int32_t rc = KfsSendMessage(kfsname, msg);
  MsgFree(msg);
  return rc;
}

int32_t ScrCmdDar(std::FILE*, const char* line) {
  CmdLine cl(line);
  if (cl.rest == nullptr) {
    KfsDarDump(nullptr);
  } else {
    char title[SCR_CMDMAX + 1];
    KfsStrCopy(title, cl.rest, SCR_CMDMAX);
    KfsDarDump(title);
  }
  return 0;
}

// Reads the length and id lines here, then leaves the rest to the read method of the class with
// that id, which appends the object to ctx.target. On success the caller owns msg; on failure it
// is null and the buffer has been freed.
int32_t ScrReadMessage(std::FILE* file, KFS_MBUF*& msg) {
  msg = nullptr;
  KFS_MSG header{};
  int32_t rc = ParseHeader(file, header);
  if (rc != 0) {
    ObjErrReport(KFS_MREAD, rc, &header, nullptr, &header);
    return rc;
  }
  KFS_MBUF* buf = MsgBufNew();
  if (buf == nullptr) return KFS_RC_NOMEMORY;
  KFS_MCTX ctx;
  ctx.stream = file;
  ctx.length = ObjLen(&header);
  ctx.objid = ObjId(&header);
  ctx.target = buf;
  rc = ObjCallMethod(KFS_MREAD, &header, &ctx, nullptr);
  if (rc != 0) {
    MsgFree(buf);
    return rc;
  }
  msg = buf;
  return 0;
}

int32_t ScrDispatch(std::FILE* file, const char* line) {
  CmdLine cl(line);
  // A line of only "!" and blanks is accepted and does nothing.
  if (cl.word[0] == '\0') return 0;
  const int32_t code = ScrCmdCode(cl.word);
  if (code == 0) {
    KfsTrace("Script error -\n");
    KfsTrace("Unrecognized command:\n");
    KfsTrace(line);
    return KFS_RC_CMDFILEERROR;
  }
  // A command line that a TCP client sent may only write markers and dumps: the other
  // commands would let the client run files of the server, re-bind its listener, make it
  // connect out or fill its disk with trace lines.
  if (file == nullptr && KfsServingTcp() && code != SCR_DUMP && code != SCR_MSG && code != SCR_DAR)
    return cmd_error(cl.word, "Command not accepted from a TCP client\n", line);
  // Saved because commands nest: a CALL given without a file runs script lines that set nofile to
  // 0, and the outer value must be back for whatever follows.
  const int32_t keptnofile = kfs_scrstate.nofile;
  kfs_scrstate.nofile = file == nullptr ? 1 : 0;
  int32_t rc = 0;
  switch (code) {
    case SCR_CALL: rc = ScrCmdCall(file, line); break;
    case SCR_CLIENT: rc = ScrCmdClient(file, line); break;
    case SCR_DAR: rc = ScrCmdDar(file, line); break;
    case SCR_DUMP: rc = ScrCmdDump(file, line); break;
    case SCR_ECHOTEST: rc = ScrCmdEcho(file, line); break;
    case SCR_MAXDATA: rc = ScrCmdMaxData(file, line); break;
    case SCR_MESSAGE: rc = ScrCmdMessage(file, line); break;
    case SCR_MSG: rc = ScrCmdMsg(file, line); break;
    case SCR_SERVER: rc = ScrCmdServer(file, line); break;
    default: rc = ScrCmdTrace(file, line); break;
  }
  kfs_scrstate.nofile = keptnofile;
  return rc;
}

// CALL is refused here even where ScrDispatch would run it. The lookup ignores case, so "call" is
// refused too; as no file is passed on, MESSAGE ends with 110 as well.
int32_t ScrDispatchClient(const char* line) {
  CmdLine cl(line);
  if (ScrCmdCode(cl.word) == SCR_CALL)
    return cmd_error(cl.word, "Command not accepted from a client\n", line);
  return ScrDispatch(nullptr, line);
}

bool KfsFindName(const KFS_NAMEENT* table, const char* name, int32_t* code) {
  if (table == nullptr || name == nullptr) return false;
  for (int32_t i = 1; i <= table[0].code; ++i) {
    if (entry_name(table[i]) == name) {
      if (code != nullptr) *code = table[i].code;
      return true;
    }
  }
  return false;
}

bool KfsFindCode(const KFS_NAMEENT* table, int32_t code, const char** name) {
  if (table == nullptr) return false;
  for (int32_t i = 1; i <= table[0].code; ++i) {
    if (table[i].code == code) {
      // This points into the table; a name that fills its whole field has no terminator there, so
      // it must be read with a length limit.
      if (name != nullptr) *name = table[i].name;
      return true;
    }
  }
  return false;
}

int32_t ScrCmdCode(const char* word) {
  if (word == nullptr) return 0;
  char up[33];
  KfsStrCopy(up, word, 32);
  KfsUpper(up);
  int32_t code = 0;
  return KfsFindName(kfs_scrcmdtab, up, &code) ? code : 0;
}

// Splits at the first "=", so "KFS=a=b" gives the key "KFS" and the value "a=b". The shortest
// valid token is one character on each side. Both buffers must hold SCR_CMDMAX + 1 bytes.
bool ScrKeyValue(const char* token, char* key, char* value) {
  if (token == nullptr || std::strlen(token) < 3) return false;
  const char* eq = std::strchr(token, '=');
  if (eq == nullptr || eq == token || eq[1] == '\0') return false;
  const size_t n = std::min<size_t>(static_cast<size_t>(eq - token), SCR_CMDMAX);
  std::memcpy(key, token, n);
  key[n] = '\0';
  KfsStrCopy(value, eq + 1, SCR_CMDMAX);
  return true;
}

// An empty path is no error. A file that cannot be opened is one only inside another script; at
// the outermost level the script is optional and the result is 0. Reaching SCR_NESTMAX counts as
// not opened, which ends scripts that call each other in a circle.
int32_t ScrRunFile(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  std::FILE* f = kfs_scrstate.nesting < SCR_NESTMAX ? std::fopen(path, "r") : nullptr;
  if (f == nullptr) {
    if (kfs_scrstate.nesting > 0) {
      KfsTrace("Unable to open script file:\n");
      KfsTrace(path);
      KfsTrace(kfs_fmt("at line number %ld in file:\n", static_cast<long>(kfs_scrstate.lineno)).c_str());
      KfsTrace(kfs_scrstate.file);
      return KFS_RC_IOERROR;
    }
    if (TrcTest(TRC_SCRIPT) != 0)
      KfsPrint(kfs_fmt("KFS initialization script file %s not found\n", path).c_str());
    return 0;
  }
  // A nested script overwrites name and line number, so both are kept here and put back once it
  // ends, also after a failing command; otherwise later errors in the calling script would be
  // reported at the wrong place.
  char keptfile[KFS_SCRNAMEMAX + 1];
  std::memcpy(keptfile, kfs_scrstate.file, sizeof keptfile);
  const int32_t keptline = kfs_scrstate.lineno;
  KfsStrCopy(kfs_scrstate.file, path, KFS_SCRNAMEMAX);
  kfs_scrstate.lineno = 0;
  ++kfs_scrstate.nesting;
  int32_t rc = 0;
  char buf[KFS_SCRLINEMAX + 1];
  // fgets hands over a last line without a newline like any other line.
  while (std::fgets(buf, sizeof buf, f) != nullptr) {
    ++kfs_scrstate.lineno;
    if (TrcTest(TRC_SCRIPT) != 0)
      TrcWrite(kfs_fmt("%ld: %s", static_cast<long>(kfs_scrstate.lineno), buf).c_str());
    buf[std::strcspn(buf, "\n")] = '\0';
    // Other lines, such as comments, are passed over. The lines of a message do not show up here
    // once MESSAGE has read them from f.
    if (*KfsSkipBlanks(buf) != '!') continue;
    rc = ScrDispatch(f, buf);
    if (rc != 0) break;
  }
  std::fclose(f);
  std::memcpy(kfs_scrstate.file, keptfile, sizeof keptfile);
  kfs_scrstate.lineno = keptline;
  --kfs_scrstate.nesting;
  return rc;
}

void ScrStateDump(std::FILE* stream) {
  if (stream == nullptr) return;
  std::fputs("Command script subsystem\n", stream);
  std::fprintf(stream, "  current (or last) script file:   %s\n", kfs_scrstate.file);
  std::fprintf(stream, "  current (or last) line number:   %ld\n", static_cast<long>(kfs_scrstate.lineno));
  std::fprintf(stream, "  current nesting level:           %ld\n", static_cast<long>(kfs_scrstate.nesting));
}

int32_t ScrCmdCall(std::FILE*, const char* line) {
  CmdLine cl(line);
  char name[SCR_CMDMAX + 1] = "";
  if (cl.rest != nullptr) {
    const char* p = KfsSkipBlanks(cl.rest);
    const size_t n = std::strcspn(p, " ");
    std::memcpy(name, p, n);
    name[n] = '\0';
  }
  if (name[0] == '\0') return cmd_error(cl.word, "File name missing\n", line);
  // A called script is inside a script even when the CALL came from a single command line.
  const bool top = kfs_scrstate.nesting == 0;
  // Raising the level makes ScrRunFile report a missing file with 106; at level 0 it would return
  // 0 as if the script were optional.
  if (top) ++kfs_scrstate.nesting;
  const int32_t rc = ScrRunFile(name);
  if (top) --kfs_scrstate.nesting;
  return rc;
}

int32_t ScrCmdDump(std::FILE*, const char* line) {
  return dump_like(line, "DUMP Command received\n", "DUMP command received\n", false);
}

// Differs from DUMP in that a command without text still writes an empty line.
int32_t ScrCmdMsg(std::FILE*, const char* line) {
  return dump_like(line, "Message received:\n", "Message received:\n", true);
}

int32_t ScrCmdMaxData(std::FILE*, const char* line) {
  CmdLine cl(line);
  char value[SCR_CMDMAX + 1];
  first_arg(cl, value);
  if (value[0] == '\0') return cmd_error(cl.word, "Expected value missing\n", line);
  // UNLIMITED, in capitals only, keeps the preset 16777216. Text that is no number and a number
  // beyond 32 bits both become 0 and so fail the lower limit of 32.
  int32_t n = 16777216;
  if (std::strcmp(value, "UNLIMITED") != 0 && !key_number(value, n)) n = 0;
  if (n < 32) return cmd_error(cl.word, kfs_fmt("Value must be larger than %d\n", 31), line);
  TrcSetMaxData(n);
  return 0;
}

int32_t ScrCmdTrace(std::FILE*, const char* line) {
  CmdLine cl(line);
  // The state when no option is named.
  int32_t state = TRC_ALL;
  bool first = true;
  if (cl.rest != nullptr) {
    char names[SCR_CMDMAX + 1];
    KfsStrCopy(names, cl.rest, SCR_CMDMAX);
    KfsUpper(names);
    char* save = nullptr;
    for (char* tok = strtok_r(names, " ,", &save); tok != nullptr; tok = strtok_r(nullptr, " ,", &save)) {
      int32_t bits = 0;
      if (!KfsFindName(kfs_trcopttab, tok, &bits))
        return cmd_error(cl.word, kfs_fmt("Invalid trace option [%s]\n", tok), line);
      // The first option replaces the state and the others add to it: "COMM,TIME" gives TRC_COMM |
      // TRC_TIME whatever was set before. An unknown option returns before TrcSetState, leaving
      // the old state in force.
      state = first ? bits : (state | bits);
      first = false;
    }
  }
  TrcSetState(state);
  return 0;
}
