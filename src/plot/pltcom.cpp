/*
 * Keeps one plot area for the process and gives outside callers access to it by field number
 * through rplcom. The area is made in the arena at first use, with a static object in its place
 * when the arena has no room, and is made anew when the arena no longer holds it. rplcom sorts a
 * number into special, text and word fields; index fields are word fields with a stricter store.
 * Two fields live in other shared structures and are not reset with the area.
 */
#include "plot/pltcom.h"

#include <cstring>
#include <new>

#include "base/arena.h"
#include "base/memory.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"

namespace {

PLTCOM* g_area = nullptr;
// Used only when the arena cannot hold the area: its index fields then name no arrays.
PLTCOM g_fallback;

bool live(const PLTCOM* p) {
  // The cached pointer counts only while the arena has a block of exactly this size there;
  // otherwise pltcom() allocates and fills a new area.
  const addr32 a = arena_addr(p);
  return a != 0 && arena_block_size(a) == sizeof(PLTCOM);
}

void start_values(PLTCOM& c) {
  // Fields not set below start at 0, which for an index field means that it names no array.
  std::memset(&c, 0, sizeof c);
  c.outentry[36] = ' ';
  c.perpick = 1;
  c.changed = 1;
  std::memcpy(c.fmttable, "ZELFMTBC", 9);
  c.separator = '\\';
  // Twenty blanks in a 21-byte field: the last byte stays the zero left by the memset.
  std::memset(c.fmtgroup, ' ', 20);
  std::memset(c.fmtsubgroup, ' ', 20);
  c.firstpick = 1;
  std::memset(c.hostuser, ' ', 8);
  std::memset(c.hostpass, ' ', 8);
  c.perrow = 1;
}

// Fields holding a work-array index relative to field 1.
int32_t* index_field(PLTCOM& c, int32_t field) {
  switch (field) {
    case 4:
      return &c.pickfirst;
    case 5:
      return &c.picklast;
    case 8:
      return &c.reqfirst;
    case 9:
      return &c.reqlast;
    case 12:
      return &c.othfirst;
    case 13:
      return &c.othlast;
    case 36:
      return &c.rowcounts;
    default:
      return nullptr;
  }
}

int32_t* word_field(PLTCOM& c, int32_t field) {
  switch (field) {
    case 2:
      return &c.outsel;
    case 6:
      return &c.disposition;
    case 7:
      return &c.mlrows;
    case 10:
      return &c.result;
    case 11:
      return &c.jobkind;
    case 14:
      return &c.reqcount;
    case 15:
      return &c.spare;
    case 16:
      return &c.hostplot;
    case 17:
      return &c.perpick;
    case 18:
      return &c.changed;
    case 25:
      // The copy count, like the comment of field 26, lies outside PLTCOM, so start_values leaves
      // it alone.
      return &psuca.copies;
    case 27:
      return &c.firstpick;
    case 28:
      return &c.hostlang;
    case 29:
      return &c.codepage;
    case 30:
      return &c.textclass;
    case 31:
      return &c.codeset;
    case 32:
      return &c.ownlogon;
    case 37:
      return &c.perrow;
    default:
      return index_field(c, field);
  }
}

// The text fields and their widths.
char* text_field(PLTCOM& c, int32_t field, int32_t& width) {
  // rplcom copies the full width whatever the text holds, so a caller's buffer must have at least
  // that many bytes in both directions.
  switch (field) {
    case 19:
      width = 9;
      return c.fmttable;
    case 20:
      width = 21;
      return c.group;
    case 21:
      width = 21;
      return c.subgroup;
    case 22:
      width = 1;
      return &c.separator;
    case 23:
      width = 21;
      return c.fmtgroup;
    case 24:
      width = 21;
      return c.fmtsubgroup;
    case 26:
      width = 70;
      return pltwork.comment;
    case 33:
      width = 8;
      return c.hostuser;
    case 34:
      width = 8;
      return c.hostpass;
    default:
      width = 0;
      return nullptr;
  }
}

bool uses_flag(int32_t field) {
  return (field >= 15 && field <= 18) || field == 27 || field == 32 || field == 35 || field == 37;
}

bool made() {
  // The fallback passes without an arena check, so once taken it stays in use.
  return g_area != nullptr && (g_area == &g_fallback || live(g_area));
}

}  // namespace

PLTCOM& pltcom() {
  if (made()) return *g_area;
  const addr32 a = arena_calloc(sizeof(PLTCOM));
  g_area = a != 0 ? new (arena_ptr(a)) PLTCOM : &g_fallback;
  start_values(*g_area);
  return *g_area;
}

const int32_t* pltcom_base() {
  // The address changes when the area is made anew, so callers should fetch it for each use
  // instead of keeping it.
  return pltcom().anchor;
}

void pltcom_start() {
  // The area is made with its start values at its first use; one already made starts again.
  if (made()) start_values(*g_area);
}

void pltcom_logoff() {
  if (made()) std::memset(g_area->hostpass, ' ', sizeof g_area->hostpass);
}

extern "C" TAVRIN_API void rplcom(int32_t* field, int32_t* value, int32_t* flag, char* text) {
  if (field == nullptr) return;
  const int32_t f = *field;
  // The sign gives the direction: 27 stores firstpick from flag, -27 reads it into flag. Zero and
  // numbers beyond 37 are ignored.
  const int32_t n = f < 0 ? -f : f;
  if (f == 0 || n > 37) return;
  const bool store = f > 0;
  PLTCOM& c = pltcom();
  if (n == 35) {
    // A derived value, not a stored one: either sign just reports whether the result is 9478.
    if (flag != nullptr) *flag = c.result == 9478 ? 1 : 0;
    return;
  }
  if (n == 1 || n == 3) {
    if (value == nullptr) return;
    // The anchor is only the base of the indexes: a store changes nothing.
    if (n == 1) {
      if (!store) std::memcpy(value, c.anchor, sizeof c.anchor);
      return;
    }
    if (store)
      std::memcpy(c.outentry, value, PLTCOM_OUTLEN);
    else
      std::memcpy(value, c.outentry, PLTCOM_OUTLEN);
    return;
  }
  int32_t width = 0;
  if (char* t = text_field(c, n, width)) {
    if (text == nullptr) return;
    if (n == 34 && !store) {
      // The host set the password and knows it: it is never given back.
      std::memset(text, ' ', 8);
      return;
    }
    if (store)
      std::memcpy(t, text, static_cast<std::size_t>(width));
    else
      std::memcpy(text, t, static_cast<std::size_t>(width));
    return;
  }
  int32_t* w = word_field(c, n);
  // An argument that is null is needed only if this field uses it; the call then does nothing.
  int32_t* arg = uses_flag(n) ? flag : value;
  if (w == nullptr || arg == nullptr) return;
  if (!store) {
    *arg = *w;
    return;
  }
  if (int32_t* idx = index_field(c, n)) {
    // An index field takes only 0 from outside, and the array it held is released first.
    if (*arg != 0) return;
    // The release needs the old index, so it comes before the field is cleared. Storing 0 a second
    // time releases nothing.
    if (*idx != 0) ut_freearr(0, pltcom_base(), *idx);
    *idx = 0;
    return;
  }
  *w = *arg;
}
