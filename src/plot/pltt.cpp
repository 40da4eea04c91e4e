// The plotter table and the session's loaded copy. Changes that rewrite the table write a
// new file beside it and rename it over the old one, so a failure leaves both the file
// and the loaded table as they were.
#include "plot/pltt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/fileunit.h"
#include "base/fsops.h"
#include "base/fsreplace.h"
#include "base/instroot.h"
#include "tavrin.h"

namespace {

constexpr char kTable[] = "/PROFILE/plotter.tbl";

// State shared by the functions below. Slots 0 to tab.count - 1 hold the loaded plotters, in the
// order of their records in the file.
struct Session {
  bool loaded = false;
  std::string path;
  PLTT_TAB tab;
  // The caller opens the file and sets this before plt_tbwrline, which takes its target from here
  // and refuses to write while it is FU_NOFILE.
  int32_t unit = FU_NOFILE;  // the table file open for writing
  // What plt_tbsave set aside.
  const char* saved[5] = {};
  // Owns the text that the pointers in saved refer to, so both must be set and dropped together.
  std::unique_ptr<char[]> savedblock;
};

Session& ses() {
  static Session s;
  return s;
}

bool table_path(std::string& path) {
  char root[ROOT_AREA] = {};
  int32_t len = 0, st = 0;
  csqzel(root, &len, &st);
  // The root is taken by its length, so a length outside the buffer counts as no root. path is
  // touched only once the root is accepted.
  if (st != ROOT_FOUND || len < 0 || len >= ROOT_AREA) return false;
  path.assign(root, static_cast<std::size_t>(len));
  path += kTable;
  return true;
}

// A field read by column: at most width bytes, up to a zero byte, trailing blanks and
// zero bytes removed but the first character kept.
std::string field(const unsigned char* body, int32_t col, int32_t width) {
  // "HP7" followed by blanks gives "HP7", a column of blanks gives a single blank, and a zero in
  // the first byte gives an empty text.
  int32_t n = 0;
  while (n < width && body[col + n] != 0) ++n;
  while (n > 1 && body[col + n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(body + col), static_cast<std::size_t>(n));
}

// One block holding the five texts; slot pointers into it.
bool make_slot(PLTT_TAB& t, int32_t i, const char* name, const char* s1, const char* s2,
               const char* script, const char* options) {
  // Name "A1", script "p.sh", s1 "A", empty s2 and no options need 3 + 5 + 2 + 1 + 1 = 12 bytes,
  // with the texts starting at 0, 3, 8, 10 and 11.
  const char* in[5] = {name, script, s1, s2, options};
  std::size_t len[5], total = 0;
  for (int k = 0; k < 5; ++k) total += (len[k] = in[k] == nullptr ? 0 : std::strlen(in[k])) + 1;
  std::unique_ptr<char[]> b(new (std::nothrow) char[total]);
  // Nothing in the slot has changed yet, so a failed allocation leaves its previous texts usable.
  if (!b) return false;
  const char* out[5];
  char* p = b.get();
  for (int k = 0; k < 5; ++k) {
    if (len[k] != 0) std::memcpy(p, in[k], len[k]);
    p[len[k]] = '\0';
    out[k] = p;
    p += len[k] + 1;
  }
  t.names[i] = out[0];
  t.scripts[i] = out[1];
  t.short1[i] = out[2];
  t.short2[i] = out[3];
  // Missing and empty options are both kept as null, which is what a reader of the table sees for
  // "none".
  t.options[i] = (options == nullptr || options[0] == '\0') ? nullptr : out[4];
  // Moving the block does not move its bytes, so the pointers just stored stay valid. The slot's
  // previous block is released here, after the new texts have been copied.
  t.block[i] = std::move(b);
  return true;
}

void clear_slot(PLTT_TAB& t, int32_t i) {
  t.names[i] = t.scripts[i] = t.short1[i] = t.short2[i] = t.options[i] = nullptr;
  t.block[i].reset();
}

bool write_all(int fd, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    // A short write continues with the remainder: if 4 of 10 bytes go out, the next call gets the
    // last 6. A result of zero counts as failure, since the loop would otherwise make no progress.
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// errno stays zero when write returns 0, so the fallback keeps such a failure from being reported
// as success.
int32_t err_or(int32_t fallback) {
  return errno != 0 ? errno : fallback;
}

// A null text fits any column, and a text of exactly width bytes is accepted because the record
// needs no terminator between columns.
bool fits(const char* text, int32_t width) {
  return text == nullptr || std::strlen(text) <= static_cast<std::size_t>(width);
}
bool fields_fit(const char* name, const char* s1, const char* s2, const char* script,
                const char* options) {
  return fits(name, PLTT_NAMEW) && fits(s1, PLTT_SHORT1W) && fits(s2, PLTT_SHORT2W) &&
         fits(script, PLTT_PATHW) && fits(options, PLTT_PATHW);
}

// Writes every loaded plotter but skip (-1: none) into a temporary of its own beside the
// table and renames it over the table; 0 or the first failure's status, the table file as
// it was on a failure.
int32_t rewrite(Session& s, int32_t skip) {
  SYS_REPLACE r;
  int32_t st = sys_replbegin(s.path.c_str(), 0666, r);
  if (st != 0) return st;
  // Points plt_tbwrline at the temporary. The loop stops at the first record that fails, since st
  // is then no longer 0.
  s.unit = r.unit;
  for (int32_t i = 0; i < s.tab.count && st == 0; ++i)
    if (i != skip) plt_tbwrline(i, st);
  s.unit = FU_NOFILE;
  // Called after a failed write too, with false, so that the replacement is ended either way. The
  // write's own status takes precedence over the one returned here.
  const int32_t end = sys_replend(r, st == 0);
  return st != 0 ? st : end;
}

// Callers count plotters from 1 while slots count from 0. With 3 plotters loaded, 1 to 3 are
// accepted, and the entry points then subtract 1.
bool index_ok(const Session& s, const int32_t* index) {
  return s.loaded && index != nullptr && *index >= 1 && *index <= s.tab.count;
}

// No buffer size is passed, so out must have room for the text and its zero byte. A null out skips
// that text; a null text gives an empty string.
void copy_out(char* out, const char* text) {
  if (out == nullptr) return;
  const std::size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n != 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

void pltt_start() {
  Session& s = ses();
  if (s.unit != FU_NOFILE) sys_close(s.unit);
  s.loaded = false;
  s.path.clear();
  for (int32_t i = 0; i < PLTT_MAX; ++i) clear_slot(s.tab, i);
  s.tab.count = 0;
  s.unit = FU_NOFILE;
  s.savedblock.reset();
}

void plt_tbrd(PLTT_TAB& tab, int32_t& status) {
  std::string path;
  int32_t unit = FU_NOFILE, mode = 1, perm = 0;
  if (!table_path(path) || filopn(path.c_str(), &unit, &mode, &perm) != 0) {
    status = PLTT_BAD;
    return;
  }
  // The old contents go only after the file has been opened, so an open failure leaves tab as it
  // was.
  for (int32_t i = 0; i < PLTT_MAX; ++i) clear_slot(tab, i);
  tab.count = 0;
  const int fd = fu_fd(unit);
  status = 0;
  unsigned char head[PLTT_HEAD];
  // A record's length byte can name at most 255 body bytes: the buffer holds them all.
  unsigned char body[256];
  while (tab.count < PLTT_MAX && fu_readfull(fd, head, PLTT_HEAD) == PLTT_HEAD) {
    // The buffer is reused for each record. Without clearing it, a record with a shorter body
    // would show the end of the previous one in its later columns.
    std::memset(body, 0, sizeof body);
    if (fu_readfull(fd, body, head[2]) < 0) break;
    const std::string name = field(body, 0, PLTT_NAMEW), s1 = field(body, 60, PLTT_SHORT1W),
                      s2 = field(body, 70, PLTT_SHORT2W), script = field(body, 75, PLTT_PATHW);
    // A zero byte in column 150 means no options. plt_tbwrline produces it by placing the zero
    // directly after the options text, which is column 150 when there are none.
    const std::string opt = body[150] != 0 ? field(body, 150, PLTT_PATHW) : std::string();
    if (!make_slot(tab, tab.count, name.c_str(), s1.c_str(), s2.c_str(), script.c_str(),
                   body[150] != 0 ? opt.c_str() : nullptr)) {
      status = PLTT_NOMEM;
      break;
    }
    ++tab.count;
  }
  sys_close(unit);
}

void plt_tbwrline(int32_t index, int32_t& status) {
  Session& s = ses();
  // index is a slot number from 0, and the slot must own a block. It may equal tab.count, as when
  // plttadd writes a plotter before counting it.
  if (s.unit == FU_NOFILE || index < 0 || index >= PLTT_MAX || !s.tab.block[index]) {
    status = PLTT_BAD;
    return;
  }
  unsigned char rec[PLTT_HEAD + PLTT_BODY];
  rec[0] = 1;
  rec[1] = 0;
  rec[2] = static_cast<unsigned char>(PLTT_BODY);
  unsigned char* body = rec + PLTT_HEAD;
  // Blanks fill the columns behind shorter texts, and field strips them again on reading.
  std::memset(body, ' ', PLTT_BODY - 1);
  body[PLTT_BODY - 1] = 0;
  const PLTT_TAB& t = s.tab;
  auto put = [&](int32_t col, const char* text, int32_t room) {
    const std::size_t n = text == nullptr ? 0 : std::strlen(text);
    // No zero byte is copied, so a 60-byte name runs right up to the next text at column 60.
    // Longer texts are cut at the column's room.
    std::memcpy(body + col, text == nullptr ? "" : text,
                std::min<std::size_t>(n, static_cast<std::size_t>(room)));
    return std::min<std::size_t>(n, static_cast<std::size_t>(room));
  };
  put(0, t.names[index], 60);
  put(60, t.short1[index], 10);
  put(70, t.short2[index], 5);
  put(75, t.scripts[index], 75);
  const std::size_t n = put(150, t.options[index], 78);
  body[150 + n] = 0;
  // Cleared so that err_or cannot pick up an error left by an earlier call.
  errno = 0;
  status = write_all(fu_fd(s.unit), rec, sizeof rec) ? 0 : err_or(PLTT_BAD);
}

// Fills the slot but does not change tab.count; plttadd raises the count itself once the record is
// in the file.
void plt_tbnew(int32_t index, const char* name, const char* short1, const char* short2,
               const char* script, const char* options, int32_t& status) {
  Session& s = ses();
  if (index < 0 || index >= PLTT_MAX) {
    status = PLTT_NOMEM;
    return;
  }
  status = make_slot(s.tab, index, name, short1, short2, script, options) ? 0 : PLTT_NOMEM;
}

void plt_tbfree(int32_t index) {
  Session& s = ses();
  if (index == -1) {
    s.savedblock.reset();
    for (const char*& p : s.saved) p = nullptr;
    return;
  }
  if (index >= 0 && index < PLTT_MAX) clear_slot(s.tab, index);
}

// There is room for one set-aside slot, so a second save releases the first. The slot gives up its
// block, but its text pointers keep their values until plt_tbnew or plt_tbfree replaces them.
void plt_tbsave(int32_t index) {
  Session& s = ses();
  if (index < 0 || index >= PLTT_MAX) return;
  PLTT_TAB& t = s.tab;
  s.saved[0] = t.names[index];
  s.saved[1] = t.scripts[index];
  s.saved[2] = t.short1[index];
  s.saved[3] = t.short2[index];
  s.saved[4] = t.options[index];
  s.savedblock = std::move(t.block[index]);
}

void plt_tbrestore(int32_t index) {
  Session& s = ses();
  if (index < 0 || index >= PLTT_MAX) return;
  PLTT_TAB& t = s.tab;
  t.names[index] = s.saved[0];
  t.scripts[index] = s.saved[1];
  t.short1[index] = s.saved[2];
  t.short2[index] = s.saved[3];
  t.options[index] = s.saved[4];
  // Ownership returns to the slot, and a block it received in the meantime is released.
  t.block[index] = std::move(s.savedblock);
  for (const char*& p : s.saved) p = nullptr;
}

extern "C" {

TAVRIN_API void plttini(int32_t* count, int32_t* status) {
  Session& s = ses();
  if (s.loaded) return;
  if (s.path.empty() && !table_path(s.path)) {
    *status = PLTT_BAD;
    return;
  }
  int32_t size = 0, st = 0;
  sys_chkempty(s.path.c_str(), size, st);
  if (size > 0) {
    plt_tbrd(s.tab, st);
    if (st != 0) {
      *status = st;
      return;
    }
  } else {
    for (int32_t i = 0; i < PLTT_MAX; ++i) clear_slot(s.tab, i);
    s.tab.count = 0;
  }
  // Set only after a complete load, so a call after a failure tries again.
  s.loaded = true;
  *count = s.tab.count;
  *status = 0;
}

TAVRIN_API void plttadd(const char* name, const char* short1, const char* short2,
                        const char* script, const char* options, int32_t* status) {
  Session& s = ses();
  if (!s.loaded || !fields_fit(name, short1, short2, script, options)) {
    *status = PLTT_BAD;
    return;
  }
  if (s.tab.count >= PLTT_MAX) {
    *status = PLTT_NOMEM;
    return;
  }
  // The new plotter goes into the first slot past the counted ones, where the other entry points
  // do not see it until the count rises.
  const int32_t i = s.tab.count;
  int32_t st = 0;
  plt_tbnew(i, name, short1, short2, script, options, st);
  if (st != 0) {
    *status = st;
    return;
  }
  int32_t mode = s.tab.count > 0 ? 3 : 2, perm = 0;
  struct stat info {};
  // The length to cut back to if the record fails: the current size when plotters are already
  // loaded, else 0.
  const off_t before = ::stat(s.path.c_str(), &info) == 0 && mode == 3 ? info.st_size : 0;
  st = filopn(s.path.c_str(), &s.unit, &mode, &perm);
  if (st != 0) {
    s.unit = FU_NOFILE;
    plt_tbfree(i);
    *status = st;
    return;
  }
  plt_tbwrline(i, st);
  if (st != 0) {
    // The file goes back to its old length: no part of a record stays behind.
    if (::ftruncate(fu_fd(s.unit), before) != 0) st = err_or(st);
    plt_tbfree(i);
  } else {
    ++s.tab.count;
  }
  sys_close(s.unit);
  s.unit = FU_NOFILE;
  *status = st;
}

TAVRIN_API void plttget(int32_t* index, char* name, char* short1, char* short2, char* script,
                        char* options, int32_t* status) {
  Session& s = ses();
  if (!index_ok(s, index)) {
    *status = PLTT_BAD;
    return;
  }
  const int32_t i = *index - 1;
  copy_out(name, s.tab.names[i]);
  copy_out(short1, s.tab.short1[i]);
  copy_out(short2, s.tab.short2[i]);
  copy_out(script, s.tab.scripts[i]);
  copy_out(options, s.tab.options[i]);
  *status = 0;
}

TAVRIN_API void plttmod(int32_t* index, const char* name, const char* short1, const char* short2,
                        const char* script, const char* options, int32_t* status) {
  Session& s = ses();
  if (!index_ok(s, index) || !fields_fit(name, short1, short2, script, options)) {
    *status = PLTT_BAD;
    return;
  }
  const int32_t i = *index - 1;
  // The new texts must be in the slot before rewrite, because plt_tbwrline reads the slots. The
  // old ones are kept aside until the file has been replaced.
  plt_tbsave(i);
  int32_t st = 0;
  plt_tbnew(i, name, short1, short2, script, options, st);
  if (st == 0) st = rewrite(s, -1);
  if (st != 0) {
    // The slot is emptied and then given its old texts back, whether the allocation or the rewrite
    // failed.
    plt_tbfree(i);
    plt_tbrestore(i);
  } else {
    plt_tbfree(-1);
  }
  *status = st;
}

TAVRIN_API void plttdel(int32_t* index, int32_t* status) {
  Session& s = ses();
  if (!index_ok(s, index)) {
    *status = PLTT_BAD;
    return;
  }
  const int32_t i = *index - 1;
  int32_t st = 0;
  // Deleting the last plotter removes the file instead of writing one without records. In both
  // cases the loaded table changes only after the file operation has succeeded.
  if (s.tab.count == 1) {
    st = sys_remove(s.path.c_str(), 0);
  } else {
    st = rewrite(s, i);
  }
  if (st != 0) {
    *status = st;
    return;
  }
  PLTT_TAB& t = s.tab;
  clear_slot(t, i);
  // Closes the gap: with 4 plotters and *index 2, i is 1, slots 2 and 3 move to 1 and 2, and the
  // count becomes 3. Each block moves along with the pointers into it.
  for (int32_t k = i; k + 1 < t.count; ++k) {
    t.names[k] = t.names[k + 1];
    t.scripts[k] = t.scripts[k + 1];
    t.short1[k] = t.short1[k + 1];
    t.short2[k] = t.short2[k + 1];
    t.options[k] = t.options[k + 1];
    t.block[k] = std::move(t.block[k + 1]);
  }
  // After the shift this slot still holds pointers to text now owned by the slot before it, so
  // they are cleared.
  clear_slot(t, t.count - 1);
  --t.count;
  *status = 0;
}

}  // extern "C"
