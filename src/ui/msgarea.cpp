#include "ui/msgarea.h"

#include <cstring>

#include "base/sllqueue.h"
#include "base/stack.h"
#include "display/screen/dparea.h"
#include "display/screen/dpchart.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "model/colrtab.h"
#include "modelfile/views/mfstart.h"
#include "session/evdisp.h"
#include "session/evinit.h"
#include "session/evinput.h"
#include "session/fkbox.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/menuline.h"
#include "ui/msgcat.h"
#include "ui/msgparm.h"

MSGAREA msgarea;

namespace {

// Display attribute words (from 0) of the area's colours.
constexpr int kMsgText = 0;     // message text
constexpr int kMnuText = 0;     // menu text
constexpr int kFieldEdge = 16;  // input-field edge (the text-attribute edge colour)
constexpr int kFieldFill = 2;   // input-field fill
constexpr int kUnderline = 0;   // menu underline

constexpr int32_t kPopupIdle = 10;  // the pop-up count word while no pop-up is shown

// One snapshot of the area.
struct MS_SNAP {
  int32_t fmt[3], ifield[3], ifirst[3], ilast[3], modified[3];
  TEXT16 rows[MS_ROWS][MS_COLS + 1];
  char names[3][MS_FIELDS][7];
  int32_t zmenu[MN_ZONES], zwidth[MN_ZONES], zfirst[MN_ZONES], zlast[MN_ZONES];
  int32_t zflag[MN_ZONES][MN_ITEMS];
  float zstart[MN_ZONES][MN_ITEMS], zend[MN_ZONES][MN_ITEMS];
  int32_t ready;
  int32_t dragecho;
  int32_t copy1, copy2;  // structures holding the elements of the two structures
  int32_t nviews;
  int32_t views[31];
};

int32_t g_stack = 0;  // the snapshot stack, 0 until the first statem
int32_t g_depth = 0;

void blank_names(int32_t line) {
  for (auto& nm : msgarea.names[line - 1]) {
    std::memset(nm, ' ', 6);
    nm[6] = '\0';
  }
}

int32_t len16(const TEXT16* t, int32_t max) {
  int32_t n = 0;
  while (n < max && !t[n].is_end()) ++n;
  return n;
}

}  // namespace

int32_t ms_msgcolr() {
  return dspattr.w[kMsgText];
}
int32_t ms_mnucolr() {
  return dspattr.w[kMnuText];
}

void ms_areastart() {
  int32_t st = 0;
  if (g_stack != 0) STKDELETE(g_stack, st);
  g_stack = 0;
  g_depth = 0;
  std::memset(&msgarea, 0, sizeof msgarea);
  for (auto& row : msgarea.rows) {
    for (int k = 0; k < MS_COLS; ++k) row[k] = TX_BLANK;
    row[MS_COLS] = TX_END;
  }
  for (int32_t l = 1; l <= 3; ++l) blank_names(l);
  msgarea.strids[9] = -1;
  msgarea.coordmode = 1;
  ms_catstart();
  ev_msgstart();
  mf_msgviewstart();
}

void ms_areaids(int32_t& status) {
  status = 0;
  for (int32_t k = 0; k < MS_NSTR; ++k) {
    if (k == 9) {
      msgarea.strids[k] = -1;
      continue;
    }
    VIDget(msgarea.strids[k], status);
  }
}

void ms_areainit(int32_t& status) {
  const int32_t msg = msgarea.strids[0], mnu = msgarea.strids[1];
  gi_opnst(msg);
  gi_pemst(msg);
  gi_pstxpr(0);
  gi_txtattr(1);
  gi_pstxci(dspattr.w[kMsgText]);
  if (phstat.ctablen == 0) {
    gi_psedfg(1);
    gi_psedci(dspattr.w[kFieldEdge]);
    gi_psis(0);
  } else {
    gi_psis(1);
    gi_psici(dspattr.w[kFieldFill]);
  }
  const int32_t name1[1] = {1};
  gi_pads(1, name1);
  for (int32_t k = 1; k <= 3; ++k) {
    gi_plb(1000 * k);
    gi_plb(-1000 * k);
  }
  gi_pres(1, name1);
  for (int32_t k = 1; k <= 3; ++k) {
    gi_plb(k);
    gi_plb(-k);
  }
  gi_clsst();
  gi_postvw(1, AR_MSG, msg, 1.0f);
  gi_opnst(mnu);
  gi_pemst(mnu);
  gi_pstxpr(0);
  gi_txtattr(1);
  gi_pstxci(dspattr.w[kMnuText]);
  gi_psplci(dspattr.w[kUnderline]);
  for (int32_t z = 1; z <= MN_ZONES; ++z) {
    gi_plb(z);
    gi_plb(-z);
  }
  gi_clsst();
  gi_postvw(1, AR_PROMPT, mnu, 1.0f);
  msgarea.ready = 1;
  status = 0;
}

extern "C" TAVRIN_API void pcmsg(int32_t* n) {
  try {
    if (n != nullptr) ms_display(*n, 0, 0);
  } catch (...) {
  }
}

void ms_fieldpos(const int32_t& first, const int32_t& last, const int32_t& just,
                 const int32_t& length, int32_t& start, int32_t& end) {
  switch (just) {
    case 1:
      start = first;
      end = first + length - 1;
      break;
    case 2:
      start = first + (last - first + 1) / 2 - length / 2;
      if (start < first) start = first;
      end = start + length - 1;
      break;
    case 3:
      end = last;
      start = last - length + 1;
      break;
    default:
      start = end = 0;
  }
}

void ms_coordltr(const TEXT16* in, TEXT16* out) {
  int32_t n = 0;
  while (!in[n].is_end()) {
    out[n] = in[n];
    ++n;
  }
  out[n] = TX_END;
  const TEXT16 bang = TEXT16::of(0x0021);
  const int32_t mode = msgarea.coordmode;
  // Each round removes one unit, so the rewriting ends.
  for (;;) {
    int32_t p = 0;
    while (p < n && !(out[p] == bang)) ++p;
    if (p == n) break;
    const uint16_t c = p + 1 < n ? out[p + 1].value() : 0;
    uint16_t repl = 0;
    if ((mode == 2 || mode == 3) && c != 0x0021) {
      if (c == 'X') repl = 'R';
      if (c == 'Y') repl = 'T';
      if (c == 'Z') repl = mode == 2 ? 'Z' : 'P';
    }
    if (repl != 0) {
      out[p] = TEXT16::of(repl);
      ++p;  // the old letter goes
    }
    for (int32_t i = p; i < n; ++i) out[i] = out[i + 1];
    --n;
  }
}

namespace {

// ms_display; a tail (16-bit text, 0-ended) is appended to the message's text as the second
// message of kind 6 is.
int32_t display(const int32_t& n, const int32_t& count, int32_t kind, const TEXT16* tail) {
  int32_t line = 0, format = 0, field = 0, flag = 0, len = 0, st = 0;
  TEXT16 text[CV_MAXUNITS + 1];
  char name[MS_NAMELEN + 1] = {};
  ms_getmsg(n, format, field, line, flag, len, text, name, st);
  if (st != 0 || line < 1 || line > 3) return 0;
  if (field >= 1 && field <= MS_FIELDS) std::memcpy(msgarea.names[line - 1][field - 1], name, 7);
  TEXT16 second[CV_MAXUNITS + 1];
  int32_t slen = 0;
  if (kind == 6) {
    int32_t a1 = 0, a2 = 0, a3 = 0, a4 = 0, s2 = 0;
    char nm2[MS_NAMELEN + 1];
    ms_getmsg(count, a2, a3, a1, a4, slen, second, nm2, s2);
    if (s2 != 0) return 0;
  } else if (tail != nullptr) {
    while (slen < CV_MAXUNITS && !tail[slen].is_end()) {
      second[slen] = tail[slen];
      ++slen;
    }
    kind = 6;
  }
  int32_t first = 0, last = 0, just = 0, fst = 0;
  ms_getfmt(format, field, first, last, just, fst);
  if (fst != 0) {
    format = 0;
    msgarea.fmt[line - 1] = 0;
    first = 1;
    last = ms_cols();
    just = 1;
  }
  TEXT16 work[MP_RESULT + 1];
  int32_t box = 0;
  fk_curbox(box);
  if (box == 2) {
    ms_coordltr(text, work);
  } else {
    const int32_t m = len < ms_cols() ? len : ms_cols();
    std::memcpy(work, text, sizeof(TEXT16) * static_cast<size_t>(m));
    work[m] = TX_END;
  }
  TEXT16 final[MP_RESULT + 1];
  if (kind == 6) {
    int32_t w = len16(work, MP_RESULT);
    for (int32_t i = 0; i < slen && w < MP_RESULT; ++i) work[w++] = second[i];
    work[w] = TX_END;
    std::memcpy(final, work, sizeof(TEXT16) * static_cast<size_t>(w + 1));
  } else if (count >= 1 && count <= MP_STAGE) {
    int32_t c = count, s3 = 0;
    ms_subst(c, kind, work, final, s3);
  } else {
    std::memcpy(final, work, sizeof work);
  }
  const int32_t width = last - first + 1;
  int32_t length = len16(final, MP_RESULT);
  if (length > width) length = width;
  TEXT16* row = ms_row(line);
  if (format != msgarea.fmt[line - 1]) {
    dp_msgarea(line, format);
    for (int32_t c = 0; c < MS_COLS; ++c) row[c] = TX_BLANK;
    row[MS_COLS] = TX_END;
    msgarea.fmt[line - 1] = format;
  }
  int32_t start = 0, end = 0;
  ms_fieldpos(first, last, just, length, start, end);
  if (start == 0 || end == 0) {
    msgarea.fmt[line - 1] = 0;
    start = first;
    length = width;
  }
  for (int32_t c = first; c <= last; ++c) row[c - 1] = TX_BLANK;
  for (int32_t i = 0; i < length && start + i <= last && start + i <= MS_COLS; ++i) {
    if (final[i].is_end()) break;
    row[start - 1 + i] = final[i];
  }
  msgarea.modified[line - 1] = 1;
  if (kind == 4 || flag == 1) {
    msgarea.ifield[line - 1] = field;
    msgarea.ifirst[line - 1] = first - 1;
    msgarea.ilast[line - 1] = last;
    return first - 1;
  }
  return 0;
}

}  // namespace

int32_t ms_display(const int32_t& n, const int32_t& count, const int32_t& kind) {
  return display(n, count, kind, nullptr);
}

void ms_displaytail(const int32_t& n, const TEXT16* tail) {
  display(n, 0, 0, tail);
}

void ms_clearmsg(const int32_t& n) {
  int32_t line = 0, format = 0, field = 0, flag = 0, len = 0, st = 0;
  TEXT16 text[CV_MAXUNITS + 1];
  char name[MS_NAMELEN + 1];
  ms_getmsg(n, format, field, line, flag, len, text, name, st);
  if (st != 0 || line < 1 || line > 3) return;
  int32_t first = 0, last = 0, just = 0, fst = 0;
  ms_getfmt(format, field, first, last, just, fst);
  if (fst != 0 || msgarea.fmt[line - 1] != format) return;
  TEXT16* row = ms_row(line);
  for (int32_t c = first; c <= last; ++c) row[c - 1] = TX_BLANK;
  if (field >= 1 && field <= MS_FIELDS) {
    std::memset(msgarea.names[line - 1][field - 1], ' ', 6);
    msgarea.names[line - 1][field - 1][6] = '\0';
  }
  msgarea.modified[line - 1] = 1;
  if (flag == 1) msgarea.ifield[line - 1] = 0;
}

void ms_remove(const int32_t& number) {
  if (number == 0) {
    ms_clrline(1);
    mn_remove(0);
    return;
  }
  ms_clearmsg(number);
}

void ms_clrline(const int32_t& line) {
  if (line < 1 || line > 3) return;
  TEXT16* row = ms_row(line);
  for (int32_t c = 0; c < MS_COLS; ++c) row[c] = TX_BLANK;
  row[MS_COLS] = TX_END;
  msgarea.modified[line - 1] = 1;
  msgarea.ifield[line - 1] = 0;
  blank_names(line);
}

void ms_blankline(const int32_t& n) {
  int32_t line = 0, format = 0, field = 0, flag = 0, len = 0, st = 0;
  TEXT16 text[CV_MAXUNITS + 1];
  char name[MS_NAMELEN + 1];
  ms_getmsg(n, format, field, line, flag, len, text, name, st);
  if (st != 0 || line < 1 || line > 3) return;
  // A line that shows nothing stays as it is.
  if (msgarea.fmt[line - 1] == 0) return;
  TEXT16* row = ms_row(line);
  for (int32_t c = 0; c < MS_COLS; ++c) row[c] = TX_BLANK;
  row[MS_COLS] = TX_END;
  msgarea.modified[line - 1] = 1;
}

int32_t ms_savedepth() {
  return g_depth;
}

namespace {

void copy_into(int32_t dst, int32_t src) {
  gi_opnst(dst);
  gi_pemst(dst);
  gi_pcelst(src);
  gi_clsst();
}

void save(int32_t op) {
  MS_SNAP s{};
  std::memcpy(s.fmt, msgarea.fmt, sizeof s.fmt);
  std::memcpy(s.ifield, msgarea.ifield, sizeof s.ifield);
  std::memcpy(s.ifirst, msgarea.ifirst, sizeof s.ifirst);
  std::memcpy(s.ilast, msgarea.ilast, sizeof s.ilast);
  std::memcpy(s.modified, msgarea.modified, sizeof s.modified);
  std::memcpy(s.rows, msgarea.rows, sizeof s.rows);
  std::memcpy(s.names, msgarea.names, sizeof s.names);
  std::memcpy(s.zmenu, msgarea.zmenu, sizeof s.zmenu);
  std::memcpy(s.zwidth, msgarea.zwidth, sizeof s.zwidth);
  std::memcpy(s.zfirst, msgarea.zfirst, sizeof s.zfirst);
  std::memcpy(s.zlast, msgarea.zlast, sizeof s.zlast);
  std::memcpy(s.zflag, msgarea.zflag, sizeof s.zflag);
  std::memcpy(s.zstart, msgarea.zstart, sizeof s.zstart);
  std::memcpy(s.zend, msgarea.zend, sizeof s.zend);
  s.ready = msgarea.ready;
  s.dragecho = ev_dragecho;
  if (ev_dragecho != 0) {
    ev_dragecho = 0;
    ev_echooff();
  }
  int32_t st = 0;
  VIDget(s.copy1, st);
  VIDget(s.copy2, st);
  copy_into(s.copy1, msgarea.strids[0]);
  copy_into(s.copy2, msgarea.strids[1]);
  if (op == 1) {
    if (ev_popwords[1] != kPopupIdle) gi_postvw(0, AR_MENU, msgarea.strids[5], 1.0f);
    // Every stacked area whose packed view word has a first field of 1.
    for (int32_t slot = 1; slot <= AREA_NSLOT; ++slot) {
      if (slot > areatb.stk.bottom && slot < areatb.stk.top) continue;
      int32_t id = areatb.stk.slot[slot - 1];
      const AREAREC* r = dp_arearec(id);
      if (r == nullptr || s.nviews >= 31) continue;
      int32_t word = r->viewword, b3 = 0, b2 = 0, b1 = 0, b0 = 0;
      upacki(&word, &b3, &b2, &b1, &b0);
      if (b3 != 1) continue;
      ev_setvwrep(0, id);
      s.views[s.nviews++] = id;
    }
  }
  const int32_t size = static_cast<int32_t>(sizeof s);
  STKPUSH(g_stack, size, &s, st);
  if (st != 0) ut_fatalexit();
  ++g_depth;
}

void restore(int32_t op) {
  MS_SNAP s{};
  int32_t size = 0, st = 0;
  const int32_t cap = static_cast<int32_t>(sizeof s);
  STKPOP(g_stack, cap, &s, size, st);
  if (st != 0 || size != cap) return;  // nothing saved: nothing to give back
  --g_depth;
  std::memcpy(msgarea.fmt, s.fmt, sizeof s.fmt);
  std::memcpy(msgarea.ifield, s.ifield, sizeof s.ifield);
  std::memcpy(msgarea.ifirst, s.ifirst, sizeof s.ifirst);
  std::memcpy(msgarea.ilast, s.ilast, sizeof s.ilast);
  std::memcpy(msgarea.modified, s.modified, sizeof s.modified);
  std::memcpy(msgarea.rows, s.rows, sizeof s.rows);
  std::memcpy(msgarea.names, s.names, sizeof s.names);
  std::memcpy(msgarea.zmenu, s.zmenu, sizeof s.zmenu);
  std::memcpy(msgarea.zwidth, s.zwidth, sizeof s.zwidth);
  std::memcpy(msgarea.zfirst, s.zfirst, sizeof s.zfirst);
  std::memcpy(msgarea.zlast, s.zlast, sizeof s.zlast);
  std::memcpy(msgarea.zflag, s.zflag, sizeof s.zflag);
  std::memcpy(msgarea.zstart, s.zstart, sizeof s.zstart);
  std::memcpy(msgarea.zend, s.zend, sizeof s.zend);
  msgarea.ready = s.ready;
  ev_dragecho = s.dragecho;
  gi_markupd(1, AR_MSG);
  gi_markupd(1, AR_PROMPT);
  copy_into(msgarea.strids[0], s.copy1);
  mf_viewinfo();
  copy_into(msgarea.strids[1], s.copy2);
  VIDret(s.copy1, st);
  VIDret(s.copy2, st);
  gi_pdst(s.copy1);
  gi_pdst(s.copy2);
  if (op == 2) {
    if (ev_popwords[1] != kPopupIdle) gi_postvw(1, AR_MENU, msgarea.strids[5], 1.0f);
    for (int32_t k = 0; k < s.nviews; ++k) ev_setvwrep(1, s.views[k]);
  }
}

}  // namespace

void statem(const int32_t& op) {
  if (g_stack == 0) {
    int32_t st = 0;
    STKCREATE(g_stack, st);
    if (st != 0 || g_stack == 0) ut_fatalexit();
  }
  if (op == 1 || op == 3) save(op);
  if (op == 2 || op == 4) restore(op);
}
