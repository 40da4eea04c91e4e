// Property table rows of the mass-property mode and the total of picked rows.
#include "tasks/geometry/edtable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "annotation/txtattr.h"
#include "annotation/txtmake.h"
#include "datamgmt/dmmsg.h"
#include "display/dpelem.h"
#include "model/ctx.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "session/evreq.h"
#include "tasks/geometry/edmass.h"
#include "tasks/edmsg.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/menuline.h"
#include "ui/msgarea.h"
#include "ui/msgparm.h"
#include "ui/txfmt.h"

namespace {

constexpr int32_t kField = 12;

// One value as its 12-character field, right-aligned.
void value_field(double v, bool density, char* out) {
  std::memset(out, ' ', kField);
  // A negative density stands for rows that do not share one; its field stays blank and read_row
  // turns the blank back into -1.
  if (density && v < 0.0) return;
  if (std::fabs(v) < 1e-6) v = 0.0;
  char buf[32] = {};
  // The limits of the fixed form differ by sign: -0.00005 is written fixed, while 0.00005 goes to
  // the exponent form.
  bool fixed = v == 0.0 || (v >= 0.0001 && v < 100000.0) || (v > -10000.0 && v <= -0.00001);
  if (fixed) {
    tx_fixfmt(v, kField, 6, buf);
    // Rounding can make the fixed text longer than the field: the exponent form then.
    if (buf[0] == '*') fixed = false;
  }
  if (!fixed) {
    // A negative value has one digit less, leaving room for its sign.
    tx_expfmt(v, kField, v > 0.0 ? 6 : 5, buf);
    if (mfmode() != 0) {
      char* e = std::strchr(buf, 'e');
      if (e != nullptr && e < buf + kField) *e = 'E';
    }
  }
  // Trailing blanks and 0 bytes are cut and the rest moved right: 12.5 has its last character at
  // 3, shifts by 8 and fills columns 8 to 11.
  int32_t last = kField - 1;
  while (last >= 0 && (buf[last] == ' ' || buf[last] == '\0')) --last;
  const int32_t shift = kField - 1 - last;
  for (int32_t i = 0; i <= last; ++i) out[i + shift] = buf[i];
}

// The row text, ED_ROWLEN characters and a 0 byte.
void row_text(int32_t rownum, const double* values, char* text) {
  std::memset(text, ' ', ED_ROWLEN);
  text[ED_ROWLEN] = '\0';
  if (rownum >= 1) {
    // Two columns hold the number, so it starts again after 99: row 100 shows 1. A number below 1
    // leaves the columns blank.
    const int32_t n = (rownum - 1) % 99 + 1;
    char num[4];
    std::snprintf(num, sizeof num, "%2d", n);
    text[0] = num[0], text[1] = num[1];
  }
  // Value i fills columns 7 + 14i to 18 + 14i; read_row depends on this layout, so the two must
  // change together.
  for (int32_t i = 0; i < 12; ++i) value_field(values[i], i == 10, text + 5 + 14 * i + 2);
}

// A text element of the table at the position.
void write_text(const char* native, const double* position, ELEM_REF& element, int32_t& status) {
  TEXT16 text[CV_MAXUNITS + 1];
  int32_t cs = 0;
  cs_nat2ucs(2, 0, native, text, cs);
  int32_t attrs[TXT_ATTRWORDS] = {};
  const float u = static_cast<float>(curupi());
  const float h = 0.164f * u;
  txt_setreal(attrs, 0, h);
  txt_setreal(attrs, 1, 5.0f * h / 7.0f);
  txt_setreal(attrs, 2, h);
  txt_setreal(attrs, 3, 1.5f * h);
  static constexpr int32_t rest[10] = {0, 0, 3, 0, 2, 0, 1, 3, 0, 0};
  std::copy(rest, rest + 10, attrs + 4);
  // The same type pair that is_text accepts, so a written row can be picked again.
  static constexpr int32_t types[2] = {1002, 0};
  const double pts[6] = {position[0], position[1], 0, 0, 0, 0};
  // Cleared first, so a caller can tell from off whether an element was made.
  element = ELEM_REF{0, 0};
  maktxt2(7, types, pts, attrs, 0, text, element, status);
}

// A field of the text (0-based start, n characters) as a number: only when all of it but
// blanks was read.
bool field_number(const char* text, int32_t start, int32_t n, double& value, bool& blank) {
  char buf[32] = {};
  std::memcpy(buf, text + start, static_cast<std::size_t>(std::min(n, 31)));
  const char* p = buf;
  while (*p == ' ') ++p;
  blank = *p == '\0';
  if (blank) return false;
  char* end = nullptr;
  value = std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ') ++end;
  // strtod also accepts infinities and NaN, and stops quietly at foreign characters; both are
  // refused here.
  return *end == '\0' && std::isfinite(value);
}

bool field_int(const char* text, int32_t n, int32_t& value) {
  char buf[8] = {};
  // n must stay below 8 so that a 0 byte is left at the end; read_row passes 3.
  std::memcpy(buf, text, static_cast<std::size_t>(n));
  const char* p = buf;
  while (*p == ' ') ++p;
  if (*p == '\0') return false;
  char* end = nullptr;
  const long v = std::strtol(p, &end, 10);
  if (end == p) return false;
  while (*end == ' ') ++end;
  if (*end != '\0') return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Outputs are set only after all twelve values have been read, so a text that is no row, status 2,
// leaves the caller's values and position alone.
void read_row(int32_t& rownum, double* values, double* position, const ELEM_REF& element,
              int32_t& status) {
  double origin[2] = {0.0, 0.0};
  std::array<int32_t, TXT_ATTRWORDS> attrs{};
  static TEXT16 text[TXT_TEXTMAX + 1];
  int32_t bytes = 0, st = 0;
  txt_getattr(origin, attrs, bytes, text, element, st);
  if (st != 0) {
    status = 2;
    return;
  }
  // The rows this mode writes are plain ASCII, which every native code set keeps as it is;
  // other texts go through the code-set conversion (a row is far shorter than its room).
  char native[CV_MAXBYTES + 2];
  int32_t n = 0;
  bool ascii = true;
  for (; n < CV_MAXUNITS && !text[n].is_end(); ++n) {
    const uint16_t u = text[n].value();
    if (u >= 0x80) {
      ascii = false;
      break;
    }
    native[n] = static_cast<char>(u);
  }
  native[n] = '\0';
  if (!ascii) {
    TEXT16 cut[CV_MAXUNITS + 1];
    int32_t m = 0;
    for (; m < CV_MAXUNITS && !text[m].is_end(); ++m) cut[m] = text[m];
    cut[m] = TX_END;
    native[0] = '\0';
    int32_t kind = 0;
    cs_ucs2nat(2, cut, native, kind, st);
  }
  // The fields are read at fixed columns, so a shorter text must be refused first.
  if (static_cast<int32_t>(std::strlen(native)) < ED_ROWLEN) {
    status = 2;
    return;
  }
  double v[12];
  for (int32_t i = 0; i < 12; ++i) {
    bool blank = false;
    // Reading starts one column before the value, so 13 characters cover the separating blank and
    // the 12 of the field.
    if (field_number(native, 6 + 14 * i, 13, v[i], blank)) continue;
    if (blank && i == 10) {
      v[i] = -1.0;
      continue;
    }
    status = 2;
    return;
  }
  int32_t num = 0;
  // A row whose number cannot be read still delivers its values: status 3, rownum unchanged.
  const bool numbered = field_int(native, 3, num);
  std::copy(v, v + 12, values);
  position[0] = origin[0], position[1] = origin[1];
  if (numbered)
    rownum = num;
  else
    status = 3;
}

}  // namespace

double ed_rowstep() {
  return static_cast<double>(0.3975f) * curupi();
}

// Modes 0 to 2 create a text at position: the heading, a full row or the row number alone. Mode 3
// goes the other way and fills rownum, values and position from element. Any other mode does
// nothing and gives status 0.
void ed_tablerow(const int32_t& mode, int32_t& rownum, double* values, double* position,
                 ELEM_REF& element, int32_t& status) {
  status = 0;
  switch (mode) {
    case 0: {
      TEXT16 t[MS_TEXTMAX];
      int32_t bytes = 0;
      ms_textv(1264, t, MS_TEXTMAX, bytes);
      char native[CV_MAXBYTES + 2] = {};
      int32_t kind = 0, st = 0;
      cs_ucs2nat(2, t, native, kind, st);
      write_text(native, position, element, status);
      return;
    }
    case 1: {
      char text[ED_ROWLEN + 1];
      row_text(rownum, values, text);
      write_text(text, position, element, status);
      return;
    }
    case 2: {
      char text[16];
      std::snprintf(text, sizeof text, "%d", rownum);
      write_text(text, position, element, status);
      return;
    }
    case 3:
      read_row(rownum, values, position, element, status);
      return;
    default:
      return;
  }
}

namespace {

// The selection in the order picked. Its members are highlighted while listed, so clear takes the
// highlight off each before it forgets them.
struct Rows {
  ELEM_REF list[ED_ROWSMAX];
  int32_t n = 0;
  int32_t find(const ELEM_REF& e) const {
    for (int32_t k = 0; k < n; ++k)
      if (list[k].hdl == e.hdl && list[k].off == e.off) return k;
    return -1;
  }
  void clear() {
    for (int32_t k = 0; k < n; ++k) ed_hilite(1, list[k]);
    n = 0;
  }
};

bool is_text(const int32_t* types) {
  return types[0] == 1002 && types[1] == 0;
}

void show(int32_t& pending) {
  if (pending <= 0) return;
  int32_t m = pending;
  pcmsg(&m);
  pending = 0;
}

void show_menu(int32_t n) {
  ms_prompt(n, 0);
  mn_showsub(n, 0);
}

void draw(const ELEM_REF& e) {
  int32_t r = 0;
  dp_elem(5, 0, e, r);
}

}  // namespace

// Alternates between two phases until the user ends it: rows are picked, then their total is
// placed as a new row, after which the selection starts empty. Messages about a bad pick are held
// in pending and shown after the next prompt. input returns the last event.
void ed_proptable(int32_t& input) {
  ms_clrline(2);
  ms_clrline(3);
  ms_remove(0);
  show_menu(1015);
  static constexpr int32_t kPickRows[6] = {3, 6, 0, 0, 0, 0};
  static constexpr int32_t kPickPlace[6] = {1, 3, 0, 0, 0, 0};
  // The push is judged by the stack's depth, and the pop at the end happens only if it grew.
  const int32_t depth = ctx_pickstack.top;
  int32_t st = 0;
  ctx_pushaux2(kPickRows, -65279, -1, -99, st);
  const bool pushed = ctx_pickstack.top > depth;
  Rows rows;
  int32_t pending = 0;
  bool ended = false;
  while (!ended) {
    // Selection.
    bool sum = false;
    while (!ended && !sum) {
      int32_t m = 1268;
      pcmsg(&m);
      // Menu 1029 appears with the second row and goes when fewer than two remain; a choice from
      // any menu but 1015 starts the sum.
      if (rows.n == 2) show_menu(1029);
      show(pending);
      ctx_setaux1kinds(kPickRows, 1);
      input = 0;
      ev_reqinput("100011", input, 6);
      if (input == 1) {
        ELEM_REF top{0, 0}, hit{0, 0};
        int32_t tt[2] = {0, 0}, ht[2] = {0, 0};
        double at[2];
        ev_getpick(top, tt, hit, ht, at);
        if (!is_text(ht)) {
          pending = 25003;
          continue;
        }
        const int32_t k = rows.find(hit);
        if (k >= 0) {
          ed_hilite(1, hit);
          std::copy(rows.list + k + 1, rows.list + rows.n, rows.list + k);
          --rows.n;
          if (rows.n < 2) mn_remove(1029);
          continue;
        }
        int32_t num = 0, rs = 0;
        double v[12], p[2];
        // Read here only to check that the text is a row; the values are read again for the sum.
        ed_tablerow(3, num, v, p, hit, rs);
        // A full selection takes no further row.
        if ((rs == 0 || rs == 3) && rows.n < ED_ROWSMAX) {
          rows.list[rows.n++] = hit;
          ed_hilite(2, hit);
          if (rs == 3) pending = 1269;
        } else {
          pending = 1266;
        }
      } else if (input == 5) {
        int32_t menu = 0, item = 0;
        ev_getchoice(menu, item);
        if (menu == 1015)
          ended = true;
        else
          sum = true;
      } else {
        ended = true;  // a function key, or no input any more
      }
    }
    if (ended) break;
    // The sum of the selection.
    mn_remove(1029);
    MASSACC acc{};
    double volume = 0.0, density = 0.0;
    bool mixed = false;
    for (int32_t k = 0; k < rows.n; ++k) {
      int32_t num = 0, rs = 0;
      double v[12], p[2];
      ed_tablerow(3, num, v, p, rows.list[k], rs);
      // A row that no longer reads is left out of the total.
      if (rs != 0 && rs != 3) continue;
      volume += v[11];
      MASSREC b{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
      ed_massacc(2, acc, b, 1.0);
      // One density is kept only while the rows agree: 7.85, 7.85 and 2.7 set mixed, and the -1
      // put in its place prints as a blank field.
      if (k == 0)
        density = v[10];
      else if (v[10] != density)
        mixed = true;
    }
    MASSREC total{};
    ed_massacc(3, acc, total, 1.0);
    double values[12] = {total.mass,
                         total.cx,
                         total.cy,
                         total.cz,
                         total.ixx,
                         total.iyy,
                         total.izz,
                         total.pxy,
                         total.pxz,
                         total.pyz,
                         mixed ? -1.0 : density,
                         volume};
    // Placing.
    bool placed = false;
    while (!placed && !ended) {
      int32_t m = 1270;
      pcmsg(&m);
      show(pending);
      ctx_setaux1kinds(kPickPlace, 1);
      input = 0;
      ev_reqinput("110011", input, 6);
      double at[2] = {0.0, 0.0};
      bool heading = false;
      if (input == 1) {
        ELEM_REF top{0, 0}, hit{0, 0};
        int32_t tt[2] = {0, 0}, ht[2] = {0, 0};
        double pick[2];
        ev_getpick(top, tt, hit, ht, pick);
        if (is_text(ht)) {
          int32_t num = 0, rs = 0;
          double v[12];
          ed_tablerow(3, num, v, at, hit, rs);
          if (rs != 0 && rs != 3) {
            pending = 1266;
            continue;
          }
          // The new row goes one step below the picked one, without a heading.
          at[1] -= ed_rowstep();
        } else if (ht[0] == 1 && ht[1] == 0) {
          el_getpts(hit, 2, 0, at);
          heading = true;
        } else {
          pending = 25003;
          continue;
        }
      } else if (input == 2) {
        ev_getpos(at);
        heading = true;
      } else {
        ended = true;
        break;
      }
      // Set before writing, so a failed write also ends the placing and returns to the selection.
      placed = true;
      int32_t ws = 0, none = 0;
      ELEM_REF e{0, 0};
      if (heading) {
        // The heading goes one step above the point and the row on the point itself.
        const double hp[2] = {at[0], at[1] + ed_rowstep()};
        double dummy[12] = {};
        double hpos[2] = {hp[0], hp[1]};
        ed_tablerow(0, none, dummy, hpos, e, ws);
        if (ed_failed(ws)) {
          dm_negstat(ws);
          break;
        }
        if (e.off != 0) draw(e);
      }
      // none is 0, so the total has no row number; picked later, it reads with status 3.
      ed_tablerow(1, none, values, at, e, ws);
      if (ed_failed(ws)) {
        dm_negstat(ws);
        break;
      }
      if (e.off != 0) draw(e);
    }
    rows.clear();
  }
  // Needed when the user ends during selection, which skips the clear above; on an empty list it
  // does nothing.
  rows.clear();
  mn_remove(1029);
  if (pushed) ctx_popaux2(st);
}
