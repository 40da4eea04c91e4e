/*
 * Shows the sheet formats in a list display and returns the picked one with its size scaled to the
 * session's units. plt_fmtlist takes five pool tables through plt_flprep, then moves between a
 * title list and a format list until a pick, a key or a failure ends it. The display calls back
 * plt_flfill, which builds the tables at the first fill and hands out a window of them, and
 * plt_flpick, which turns a row into a names entry. Callbacks and loop share fmtlstca, g_selected
 * and g_menu.
 */
#include "plot/fmtlist.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "base/arena.h"
#include "base/memory.h"
#include "modelfile/mfstore.h"
#include "plot/fmtb.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"

FMTLSTCA fmtlstca;

namespace {

constexpr int32_t kTitleMenu = 9073;   // menu of the title list
constexpr int32_t kFormatMenu = 9072;  // menu of the format list
constexpr int32_t kTitlePrompt = 9510;
constexpr int32_t kFormatPrompt = 9162;
constexpr int32_t kSheetMsg = 9163;
constexpr int32_t kListFailed = 9164;
constexpr int32_t kMaxRows = 20801;  // 4T + F limit
constexpr int32_t kShortName = 12;   // name limit under kind bit 14

int32_t g_selected = 0;  // the names entry of the last accepted pick
int32_t g_menu = 0;      // the menu of the choice that ended the list

const int32_t* pool() {
  return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
}

// Entries count from 1: entry 3 starts 40 bytes into the table.
char* name_at(int32_t entry) {
  return reinterpret_cast<char*>(ut_wordat(pool(), fmtlstca.names)) +
         static_cast<std::size_t>(entry - 1) * FL_NAMELEN;
}
int32_t* word_at(int32_t table, int32_t entry) {
  return ut_wordat(pool(), table) + (entry - 1);
}

// T title names come first, then the 4T + F rows of the grouped list, where each title adds a
// header, a blank row after it and two blank rows at its end. Two titles with 3 and 1 formats need
// 10 + 4 + 4 = 18 entries.
int32_t entries() {
  return 5 * fmtlstca.ntitles + fmtlstca.nformats + 4;
}

// Runs over all five indexes even when take_tables stopped part way, which is why plt_flprep
// zeroes them before the first take.
void free_tables() {
  for (int32_t* t : {&fmtlstca.names, &fmtlstca.blklen, &fmtlstca.blkstart, &fmtlstca.rowmark,
                     &fmtlstca.rowstate})
    ut_freearr(0, pool(), *t);
}

bool take_tables() {
  const int32_t e = entries(), t = fmtlstca.ntitles + 4;
  const int32_t nwords = (e * FL_NAMELEN + 3) / 4;
  int32_t st = 0;
  ut_getarr(0, nwords, pool(), fmtlstca.names, st);
  if (st != 0) return false;
  ut_getarr(0, t, pool(), fmtlstca.blklen, st);
  if (st != 0) return false;
  ut_getarr(0, t, pool(), fmtlstca.blkstart, st);
  if (st != 0) return false;
  ut_getarr(0, e, pool(), fmtlstca.rowmark, st);
  if (st != 0) return false;
  ut_getarr(0, e, pool(), fmtlstca.rowstate, st);
  return st == 0;
}

// Length of a blank-padded name without its trailing blanks (a zero byte ends it too).
int32_t trimmed(const char* name) {
  int32_t n = 0;
  while (n < FL_NAMELEN && name[n] != '\0') ++n;
  while (n > 0 && name[n - 1] == ' ') --n;
  return n;
}

// Builds the names table and the four row tables from the format table; fill status 4 when
// a walk of the table fails. Each table is one block of the pool, so its words are reached
// from the address of its first word.
int32_t build_tables(bool shortnames) {
  const int32_t e = entries(), t = fmtlstca.ntitles;
  char* const names = name_at(1);
  int32_t* const rowmark = word_at(fmtlstca.rowmark, 1);
  int32_t* const rowstate = word_at(fmtlstca.rowstate, 1);
  int32_t* const blklen = word_at(fmtlstca.blklen, 1);
  int32_t* const blkstart = word_at(fmtlstca.blkstart, 1);
  const auto at = [](int32_t entry) { return static_cast<std::size_t>(entry - 1); };
  // Every entry starts blank, so a name is copied up to its end alone.
  const auto put_name = [&](int32_t entry, const char* name) {
    std::memcpy(names + at(entry) * FL_NAMELEN, name, strnlen(name, FL_NAMELEN));
  };
  std::memset(names, ' ', static_cast<std::size_t>(e) * FL_NAMELEN);
  std::fill_n(rowmark, e, 0);
  std::fill_n(rowstate, e, 2);
  std::fill_n(blklen, t + 4, 0);
  std::fill_n(blkstart, t + 4, 0);
  // With two titles of 3 and 1 formats, title 1 has its header at entry 3, formats at 5 to 7 and
  // blklen 7; title 2 has its header at 10, its format at 12 and blklen 5.
  int32_t row = t + 1;
  // One format walk runs on across all titles, so the formats must come grouped in title order.
  int32_t restart = 1, frestart = 1;
  for (int32_t ti = 1; ti <= t; ++ti) {
    char tname[FL_NAMELEN];
    int32_t num = 0, count = 0, st = 0;
    gtnxtl(&restart, tname, &num, &count, &st);
    restart = 0;
    if (st != 0) return 4;
    put_name(ti, tname);
    rowstate[at(ti)] = 1;
    const int32_t head = row;
    put_name(row, tname);
    rowmark[at(row)] = -1;
    blkstart[at(ti)] = row;
    row += 2;  // the header and the blank row after it
    for (int32_t f = 0; f < count; ++f) {
      char fname[FL_NAMELEN];
      int32_t title = 0, sheet = 0;
      double values[7];
      gtnxfm(&frestart, fname, &title, values, &sheet, &st);
      frestart = 0;
      if (st != 0) return 4;
      // The skip comes after gtnxfm so that the walk still moves past a long name; 12 characters
      // stay, 13 are left out. The rows saved remain at the table's end as blanks that cannot be
      // chosen.
      if (shortnames && trimmed(fname) > kShortName) continue;
      // Stops before the write when the titles' own counts add up to more rows than F allowed for.
      if (row > e) return 4;
      put_name(row, fname);
      rowstate[at(row)] = 1;
      ++row;
    }
    row += 2;
    blklen[at(ti)] = row - head;
  }
  return 0;
}

// Starts a list whose function keys end it and that shows no prompt of its own; false
// (message 9164) when the list display cannot start.
bool start_list() {
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) {
    int32_t m = kListFailed;
    pcmsg(&m);
    return false;
  }
  ld_setopt6(0, nullptr, st);
  ld_setflg6(0, st);
  return true;
}

bool finite_positive(double v) {
  return std::isfinite(v) && v > 0.0;
}

}  // namespace

// Zeroes the pool indexes without giving the tables back, so it must not run while a list holds
// them.
void plt_fmtlststart() {
  std::memset(&fmtlstca, 0, sizeof fmtlstca);
  g_selected = 0;
  g_menu = 0;
}

int32_t plt_flsel(const int32_t& mode, const int32_t& value) {
  if (mode == 1) g_selected = value;
  return g_selected;
}

void plt_flprep(int32_t& status) {
  status = 0;
  fmtlstca.names = fmtlstca.blklen = fmtlstca.blkstart = fmtlstca.rowmark = fmtlstca.rowstate = 0;
  fmtlstca.fillonce = 1;
  int32_t zero = 0, nt = 0, nf = 0, st = 0;
  rdfmtb(&zero, &nt, &nf, &st);
  // Widened to 64 bits so that a large title count cannot overflow and slip under the limit.
  if (st != 0 || nt <= 0 || nf < 0 || static_cast<int64_t>(nt) * 4 + nf >= kMaxRows) {
    status = 4;
    return;
  }
  fmtlstca.ntitles = nt;
  fmtlstca.nformats = nf;
  if (!take_tables()) {
    free_tables();
    status = 5;
  }
}

void plt_flrelease() {
  free_tables();
}

void plt_fmtlist(double& height, double& width, int32_t& kind, char name[FL_NAMELEN],
                 int32_t& status) {
  int32_t st = 0;
  plt_flprep(status);
  if (status != 0) return;
  for (;;) {
    if (fmtlstca.titlesw == 1) {
      if (!start_list()) {
        status = 3;
        break;
      }
      fmtlstca.state = 1;
      int32_t m = kTitlePrompt;
      pcmsg(&m);
      ld_setopt4(0, nullptr, st);
      ld_setsel(plt_flmenu, st);
      ms_prompt(kTitleMenu, 0);
      int32_t page = 1, word = 0, cls = 0, lst = 0;
      // Cleared so that the test after the draw sees a choice made in this list alone.
      g_menu = 0;
      ld_draw(page, word, plt_flfill, nullptr, plt_flpick, cls, lst);
      mn_remove(kTitleMenu);
      if (lst != 0) {
        int32_t f = kListFailed;
        pcmsg(&f);
        status = 3;
        break;
      }
      if (cls == 5) {
        if (g_menu != kTitleMenu) {
          status = 2;
          break;
        }
        // The grouped list follows in this same pass, and comes first in the next call too.
        fmtlstca.titlesw = 0;
      } else if (cls == 1) {
        // plt_flpick has stored the title's row in chosen; state 2 makes the next fill show that
        // title's block alone.
        fmtlstca.state = 2;
      } else {
        status = 1;
        break;
      }
    }
    if (!start_list()) {
      status = 3;
      break;
    }
    int32_t m = kFormatPrompt;
    pcmsg(&m);
    ld_setopt4(1, plt_flsheet, st);
    ld_setsel(plt_flmenu, st);
    ms_prompt(kFormatMenu, 0);
    int32_t page = 1, word = 0, cls = 0, lst = 0;
    g_menu = 0;
    ld_draw(page, word, plt_flfill, nullptr, plt_flpick, cls, lst);
    mn_remove(kFormatMenu);
    ms_clrline(2);
    ms_clrline(3);
    if (lst != 0) {
      int32_t f = kListFailed;
      pcmsg(&f);
      status = 3;
      break;
    }
    if (cls == 5) {
      if (g_menu != kFormatMenu) {
        status = 2;
        break;
      }
      fmtlstca.titlesw = 1;
      continue;
    }
    if (cls != 1) {
      status = 1;
      break;
    }
    // The name is copied out while the tables are still held, and ended with a zero byte because
    // table names may fill all 20 bytes.
    const int32_t entry = plt_flsel(0, 0);
    char chosen[FL_NAMELEN + 1];
    std::memcpy(chosen, name_at(entry), FL_NAMELEN);
    chosen[FL_NAMELEN] = '\0';
    int32_t title = 0, sheet = 0, gst = 0;
    double values[7] = {0, 0, 0, 0, 0, 0, 0};
    gtfmrc(chosen, &title, values, &sheet, &gst);
    // Sizes are divided by the format's units per inch: a value that is not a finite
    // positive number would make every size and zoom infinite or NaN.
    if (gst == 0 && !finite_positive(values[6])) gst = FMT_NOTFOUND;
    status = gst;
    if (gst == 0) {
      std::memcpy(name, chosen, FL_NAMELEN);
      // A format 10 wide at 1 unit per inch, in a session of 25.4 units per inch, comes out 254
      // wide.
      const double k = curupi() / values[6];
      width = values[0] * k;
      height = k * values[1];
      // A format flagged as a sheet is kind 1 whatever was pressed; otherwise option key 4
      // decides.
      kind = sheet == 1 ? 1 : fmtlstca.assheet;
    }
    break;
  }
  plt_flrelease();
}

void plt_flfill(int32_t&, int32_t&, int32_t&, int32_t&, int32_t& width, int32_t& several,
                int32_t& gap, int32_t& count, char*& items, int32_t*& attrs, int32_t& status) {
  status = 0;
  fmtlstca.assheet = 0;
  int32_t bits = 0;
  mf_kindbit(14, bits);
  // Later fills of the same run, as when the lists change over, reuse the tables.
  if (fmtlstca.fillonce != 0) {
    fmtlstca.fillonce = 0;
    const int32_t fs = build_tables(bits != 0);
    if (fs != 0) {
      status = fs;
      return;
    }
  }
  width = FL_NAMELEN;
  several = 1;
  gap = 10;
  const int32_t t = fmtlstca.ntitles;
  int32_t first = t + 1;
  count = 4 * t + fmtlstca.nformats;
  if (fmtlstca.titlesw == 1 && fmtlstca.state == 1) {
    first = 1;
    count = t;
  } else if (fmtlstca.titlesw == 1 && fmtlstca.state == 2) {
    // A title row outside 1 to T would index past the titles' blocks, so title 1 stands in.
    const int32_t c = fmtlstca.chosen >= 1 && fmtlstca.chosen <= t ? fmtlstca.chosen : 1;
    first = *word_at(fmtlstca.blkstart, c);
    count = *word_at(fmtlstca.blklen, c);
  }
  items = name_at(first);
  attrs = word_at(fmtlstca.rowmark, first);
}

// Turns the display's row back into an entry with the offsets plt_flfill used, so the two must
// change together. With two titles of 3 and 1 formats, row 3 is entry 5 in the grouped list and 3
// + 10 - 1 = 12 in title 2's own list. A header or blank row returns status 0 and leaves the
// stored pick alone.
void plt_flpick(int32_t& item, int32_t&, int32_t&, int32_t&, int32_t& status) {
  status = 0;
  const int32_t t = fmtlstca.ntitles, r = item;
  int32_t i = r + t;
  if (fmtlstca.titlesw == 1 && fmtlstca.state == 1) {
    i = r;
    fmtlstca.chosen = r;
  } else if (fmtlstca.titlesw == 1 && fmtlstca.state == 2) {
    const int32_t c = fmtlstca.chosen >= 1 && fmtlstca.chosen <= t ? fmtlstca.chosen : 1;
    i = r + *word_at(fmtlstca.blkstart, c) - 1;
  }
  if (i < 1 || i > entries() || *word_at(fmtlstca.rowstate, i) != 1) return;
  plt_flsel(1, i);
  status = 1;
}

void plt_flmenu(int32_t& menu, int32_t&, int32_t&, int32_t&, int32_t& status) {
  g_menu = menu;
  status = 1;
}

void plt_flsheet(int32_t&, int32_t&, int32_t& status) {
  fmtlstca.assheet = 1;
  int32_t m = kSheetMsg;
  pcmsg(&m);
  int32_t st = 0;
  ld_setopt4(0, nullptr, st);
  status = 0;
}
