/*
 * Runs the list from which the user picks a plotter, and carries the choice into the set-up values
 * of psuca and the work area pltwork. plt_pltliststart must run first, since it sets the table's
 * file name and empties the table. plt_pltlist then registers the callbacks and hands control to
 * ld_draw, which gets its rows from plt_pltrows, in turn fed by plt_ptabrd. Picks, menu choices
 * and typed input change plt_pltab.chosen, psuca.plotter and psuca.hardcopy while the list is up,
 * and plt_pltlist reads them afterwards to decide its status.
 */
#include "plot/pltlist.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/fsops.h"
#include "base/numtext.h"
#include "plot/pltedit.h"
#include "plot/pltreq.h"
#include "plot/pltwork.h"
#include "session/evpop.h"
#include "session/evreq.h"
#include "session/profile.h"
#include "tavrin.h"
#include "ui/ldlist.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"

char PLTTABFN[PLT_PLTFNLEN];
PLT_PLTLIST plt_pltab;

namespace {

constexpr int32_t kMenu = 9024;
constexpr int32_t kRowProgram = 79;  // row characters 80 to 89: the scheduler program name
constexpr int32_t kProgramLen = 10;

// Length of s without trailing blanks and zero bytes; 0 when nothing else is there. Blanks inside
// the text stay.
std::size_t trimmed(const char* s, std::size_t n) {
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return n;
}

void msg(int32_t n) {
  pcmsg(&n);
}

void msg_int(int32_t n, int32_t value) {
  // The number travels in the shared MSGPARM, so it must be stored before the message is
  // displayed.
  MSGPARM.i[0] = value;
  ms_display(n, 1, 1);
}

bool batched() {
  return psuca.batch != 0 || pltwork.obatch != 0;
}

// The copies message of the hardcopy mode, with the copies entered.
void show_copies() {
  const int32_t n = psuca.hardcopy == 1 ? 9167 : psuca.hardcopy == 2 ? 9261 : 9036;
  msg_int(n, pltwork.copies);
}

// The fields of a listed row: its scheduler program name into the set-up values and its
// plotter name into the work area. Nothing for a row outside the list.
void take_row(int32_t row) {
  // Row 0 means no plotter chosen, so this test also keeps rows[-1] from being read.
  if (row < 1 || row > plt_pltab.count) return;
  const char* r = plt_pltab.rows[row - 1];
  std::memset(psuca.program, ' ', sizeof psuca.program);
  std::memcpy(psuca.program, r + kRowProgram, kProgramLen);
  std::memcpy(pltwork.plotter, plt_pltab.names[row - 1], PLT_PLTNAME);
}

// The set-up plotter text: the plotter name ended by a zero after its last non-blank.
void take_text(int32_t row) {
  if (row < 1 || row > plt_pltab.count) return;
  std::memset(psuca.plottext, 0, sizeof psuca.plottext);
  // The name comes from pltwork.plotter, not from the table, so take_row must have run for the
  // same row before. One byte is kept back for the closing zero, and a longer name is cut.
  const std::size_t n =
      std::min<std::size_t>(trimmed(pltwork.plotter, PLT_PLTNAME), sizeof psuca.plottext - 1);
  std::memcpy(psuca.plottext, pltwork.plotter, n);
}

void mark(int32_t row, bool on) {
  if (row < 1 || row > plt_pltab.count) return;
  const int32_t v = on ? -1 : 0;
  plt_pltab.flags[row - 1] = v;
  // The flag is kept in any case, but the display is told only while the current list shows this
  // very table, recognised by the address plt_pltrows gave as items.
  if (ldca.current == nullptr || ldca.current->items != &plt_pltab.rows[0][0]) return;
  int32_t st = 0;
  ld_setattr(1, &row, &v, st);
}

void discard(int32_t op, char* name) {
  char n[21];
  std::memcpy(n, name, 20);
  n[20] = '\0';
  int32_t st = 0;
  pltu_reqfil(&op, n, &st);
}

}  // namespace

void plt_pltliststart() {
  std::memset(PLTTABFN, ' ', sizeof PLTTABFN);
  std::memcpy(PLTTABFN, "plotter_table", 13);
  std::memset(plt_pltab.rows, ' ', sizeof plt_pltab.rows);
  std::memset(plt_pltab.names, ' ', sizeof plt_pltab.names);
  std::memset(plt_pltab.flags, 0, sizeof plt_pltab.flags);
  plt_pltab.count = 0;
  plt_pltab.chosen = 0;
}

// Each record becomes two lines, so lines must hold 2 x PLT_PLTLINE characters for every record
// asked for. Status is 0 when all were read, 1 when the table ended sooner (count tells how many
// came), 2 when the file name is blank or the file cannot be opened.
void plt_ptabrd(const int32_t& first, const int32_t& last, char* lines, int32_t& count,
                int32_t& status) {
  count = 0;
  const std::size_t d = trimmed(pf_dirs.profdir, sizeof pf_dirs.profdir);
  const std::size_t f = trimmed(PLTTABFN, sizeof PLTTABFN);
  std::string path(pf_dirs.profdir, d);
  path += '/';
  path.append(PLTTABFN, f);
  int32_t fd = -1, pos = 0;
  if (f == 0 || sys_openrd(1, path.c_str(), pos, fd) < 0) {
    status = 2;
    return;
  }
  const int32_t start = std::max(first, 1);
  const int32_t wanted = std::max(last - start + 1, 0);
  bool ended = false;
  while (count < wanted) {
    // Every record stands at its own 153-byte step, whatever length byte the one before
    // it carried.
    const int64_t at = static_cast<int64_t>(PLT_PLTSTEP) * (start - 1 + count);
    // With start 1 and two records read, the third is sought at 153 x 2 = 306. An offset beyond 32
    // bits counts as the end of the table.
    pos = static_cast<int32_t>(std::min<int64_t>(at, INT32_MAX));
    if (at > INT32_MAX || sys_openrd(4, path.c_str(), pos, fd) < 0) {
      ended = true;
      break;
    }
    unsigned char buf[256];
    int32_t tag = 0, nibble = 0;
    const int32_t got = sys_rdbytes(fd, tag, nibble, buf);
    if (tag <= 0) {
      ended = true;
      break;
    }
    // The length byte counts only up to the record's 150 data bytes.
    char data[PLT_PLTDATA];
    // Blanks first, so that a short record leaves no stale bytes behind its text.
    std::memset(data, ' ', sizeof data);
    std::memcpy(data, buf, static_cast<std::size_t>(std::clamp(got, 0, PLT_PLTDATA)));
    char* l1 = lines + static_cast<std::size_t>(count) * 2 * PLT_PLTLINE;
    char* l2 = l1 + PLT_PLTLINE;
    // The first line is the five-character record number and data characters 1 to 75; the second
    // is characters 76 to 150, padded with blanks.
    ut_int2txt(start + count, l1, 5);
    std::memcpy(l1 + 5, data, 75);
    std::memcpy(l2, data + 75, 75);
    std::memset(l2 + 75, ' ', PLT_PLTLINE - 75);
    ++count;
  }
  int32_t zero = 0;
  sys_openrd(0, path.c_str(), zero, fd);
  status = ended ? 1 : 0;
}

void plt_pltrows(int32_t& /*rowcap*/, int32_t& /*rows*/, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& width, int32_t& several, int32_t& gap, int32_t& count, char*& items,
                 int32_t*& attrs, int32_t& status) {
  std::vector<char> lines(static_cast<std::size_t>(PLT_PLTREAD) * 2 * PLT_PLTLINE, ' ');
  int32_t n = 0, st = 0;
  plt_ptabrd(1, PLT_PLTREAD, lines.data(), n, st);
  if (st == 2) {
    msg(9000);
    msg(9045);
    status = 5;
    return;
  }
  n = std::min(n, PLT_PLTMAX);
  std::memset(plt_pltab.rows, ' ', sizeof plt_pltab.rows);
  std::memset(plt_pltab.names, ' ', sizeof plt_pltab.names);
  for (int32_t i = 0; i < n; ++i) {
    const char* l1 = lines.data() + static_cast<std::size_t>(i) * 2 * PLT_PLTLINE;
    const char* data = l1 + 5;  // data characters 1 to 75
    char* row = plt_pltab.rows[i];
    std::memcpy(row, l1, 5);
    // A row shows the number in characters 1 to 5, the first 50 name characters from 10 and the
    // program, data characters 61 to 70, from 80. The name's full 60 characters are kept apart in
    // names, because the row would cut them.
    std::memcpy(row + 9, data, 50);
    std::memcpy(row + kRowProgram, data + 60, kProgramLen);
    std::memcpy(plt_pltab.names[i], data, 60);
    plt_pltab.flags[i] = 0;
  }
  plt_pltab.count = n;
  // A plotter set up earlier appears marked; a number beyond the rows read marks nothing.
  if (psuca.plotter >= 1 && psuca.plotter <= n) plt_pltab.flags[psuca.plotter - 1] = -1;
  width = PLT_PLTWIDTH;
  several = 0;
  gap = 0;
  count = n;
  items = &plt_pltab.rows[0][0];
  attrs = plt_pltab.flags;
  status = 0;
}

void plt_pltpick(int32_t& item, int32_t& /*column*/, int32_t& /*page*/, int32_t& word,
                 int32_t& status) {
  status = 0;
  int32_t st = 0;
  // Picking the chosen row again takes the choice back.
  if (item == plt_pltab.chosen) {
    mark(item, false);
    plt_pltab.chosen = 0;
    psuca.plotter = 0;
    // With a request pending, plt_pltdone stays set even without a plotter, because it then sends
    // what is pending.
    if (batched()) {
      msg(9180);
      ld_setopt4(1, plt_pltdone, st);
    } else {
      msg(9035);
      ld_setopt4(0, nullptr, st);
    }
    ld_setkeyin(0, nullptr, st);
  } else {
    if (item < 1 || item > plt_pltab.count) return;
    // The old mark goes first, so one row at most is marked; with no earlier choice, mark ignores
    // row 0.
    mark(plt_pltab.chosen, false);
    mark(item, true);
    plt_pltab.chosen = item;
    ms_clrline(2);
    ms_clrline(3);
    show_copies();
    ld_setkeyin(1, plt_keyin, st);
    ld_setopt4(1, plt_pltdone, st);
    take_row(item);
  }
  word = plt_pltab.chosen;
  psuca.plotter = plt_pltab.chosen;
}

void plt_pltmenu(int32_t& menu, int32_t& item, int32_t& /*page*/, int32_t& /*word*/,
                 int32_t& status) {
  status = 0;
  if (menu == kMenu && item == 2) {
    // Back to the preview and the queue status list: the next plot command runs them; the
    // plotter list ends as on any other menu choice.
    plt_setlistsw(PLTW_FIXED);
    status = 1;
    return;
  }
  if (item != 1) return;
  int32_t st = 0;
  // Item 1 is a switch: from 0 it turns hardcopy mode on, and from either mode 1 or 2 it turns it
  // off.
  if (psuca.hardcopy == 0) {
    mn_show(1, kMenu, 1);
    if (plt_pltab.chosen != 0) msg_int(9167, pltwork.copies);
    psuca.hardcopy = 1;
    ev_hardcopy(1, st);
  } else {
    mn_show(0, kMenu, 1);
    if (plt_pltab.chosen != 0) msg_int(9036, pltwork.copies);
    ev_hardcopy(0, st);
    psuca.hardcopy = 0;
  }
}

void plt_pltdone(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  if (plt_pltab.chosen != 0) {
    psuca.copies = pltwork.copies;
    take_row(plt_pltab.chosen);
    take_text(plt_pltab.chosen);
    status = 1;
    return;
  }
  plt_sendpending(false, status);
}

void plt_keyin(int32_t& /*page*/, int32_t& /*word*/, int32_t& status) {
  status = 0;
  PLTWORK& wk = pltwork;
  // cmode 0 takes typed text as the comment, and empty input leaves the old one. Any other value
  // takes it as the number of copies.
  if (wk.cmode == 0) {
    ms_showtxt(9182, 1, wk.comment, PLT_PLTNAME);
    char text[PLT_PLTNAME + 1];
    std::memset(text, 0, sizeof text);
    int32_t len = 0;
    ev_getkeytext(len, text, PLT_PLTNAME);
    len = std::clamp(len, 0, PLT_PLTNAME);
    if (len > 0) {
      // The typed text, blank-padded to the comment's 80 characters and never past them.
      std::memset(wk.comment, ' ', PLT_PLTNAME);
      std::memcpy(wk.comment, text, static_cast<std::size_t>(len));
      ms_showtxt(9182, 1, wk.comment, PLT_PLTNAME);
    }
    return;
  }
  int32_t kind = 0, value = 0;
  ev_getstr(1, kind, value);
  // Anything but a positive number gives a message and leaves the copies as they were.
  if (kind != 1 || value <= 0) {
    msg(9047);
  } else {
    msg_int(9046, value);
    wk.copies = value;
    psuca.copies = value;
    // Outside hardcopy mode a valid count also finishes the list; in hardcopy mode the list stays
    // up.
    if (psuca.hardcopy == 0) status = 1;
  }
  take_row(psuca.plotter);
  take_text(psuca.plotter);
}

// Status 0 means go on with the chosen plotter or the requests sent, 1 that the list was left or
// could not start, 2 that hardcopy mode goes on with a chosen plotter.
void plt_pltlist(int32_t& status) {
  int32_t vp = 0, st = 0;
  LDINIT(vp, st);
  if (st != 0) {
    status = 1;
    return;
  }
  ld_setflg6(0, st);
  // Function keys are taken without a routine of their own: one ends the list.
  ld_setopt6(1, nullptr, st);
  if (psuca.plotter != 0) {
    ld_setopt4(1, plt_pltdone, st);
    ld_setkeyin(1, plt_keyin, st);
    plt_pltab.chosen = psuca.plotter;
    ms_clrline(2);
    ms_clrline(3);
    show_copies();
  } else {
    plt_pltab.chosen = 0;
    msg(batched() ? 9180 : 9035);
  }
  ms_prompt(kMenu, 0);
  if (psuca.hardcopy == 1 || psuca.hardcopy == 2) mn_show(1, kMenu, 1);
  ld_setsel(plt_pltmenu, st);
  int32_t page = 1, word = 0, iclass = 0;
  // The set-up calls above wrote to st, and it is tested after ld_draw, so it starts again from 0.
  st = 0;
  ld_draw(page, word, plt_pltrows, nullptr, plt_pltpick, iclass, st);
  // hardcopy is read only now because the menu may have switched it while the list was up.
  if (psuca.hardcopy == 0) {
    if (iclass == 5 || iclass == 6 || st != 0) {
      status = 1;
      // Leaving the list drops the pending request files, the new plot's and the overplot's
      // independently. Clearing the flags keeps later code from taking them as still pending.
      if (pltwork.nnamed != 0 || psuca.batch != 0) {
        discard(3, psuca.reqfile);
        pltwork.nnamed = 0;
        psuca.batch = 0;
      }
      if (pltwork.onamed != 0 || pltwork.obatch != 0) {
        discard(-3, pltwork.ofile);
        pltwork.onamed = 0;
        pltwork.obatch = 0;
      }
    } else {
      status = 0;
    }
    return;
  }
  if (iclass == 4) {
    // Class 4 swaps hardcopy modes 1 and 2.
    psuca.hardcopy = psuca.hardcopy == 1 ? 2 : 1;
  } else if (plt_pltab.chosen != 0) {
    take_row(plt_pltab.chosen);
    // The hardcopy pop-up plots on the set-up plotter text: without it the chosen plotter
    // would not be the one the hardcopy looks up.
    take_text(plt_pltab.chosen);
  }
  status = 2;
  // Hardcopy mode cannot go on without a plotter, so it is switched off and status 2 becomes 1.
  if (plt_pltab.chosen == 0) {
    psuca.hardcopy = 0;
    int32_t s = 0;
    ev_hardcopy(0, s);
    status = 1;
  }
}
