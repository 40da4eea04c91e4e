#include "datatran/export/dtoutpen.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/packword.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "datatran/export/dtprop.h"
#include "datatran/export/dtputtext.h"
#include "display/dpattr.h"
#include "model/attr.h"
#include "model/colrtab.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/ctxnext.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "tavrin.h"

namespace {

constexpr int32_t kPenWords = 127;    // fixed words of the pen table, header included
constexpr int32_t kMaxColours = 120;  // colour words end at the group's word 126
constexpr int32_t kNamedSub = 65;     // sub-record of the named colours
constexpr int32_t kDescLen = 60;

void report_full(int32_t& status) {
  dt_rptmsg(DT_FULLMSG, DTRPT, 0);
  status = DTREC.stop;
}

// The version-code test of a writer: true when code is one of the codes that write.
bool writes(int32_t code, int32_t msg, int32_t first, int32_t last) {
  if (code >= first && code <= last) return true;
  if (code != -1) dt_rptelem(msg);
  return false;
}

int32_t pack4(int32_t a, int32_t b, int32_t c, int32_t d) {
  int32_t w = 0;
  ut_pack4(a, b, c, d, w);
  return w;
}

// A named entry: two characters of name from its first non-blank one (blanks where the
// name has none; zero bytes count as blanks) in the host code and upper case, and the
// number's lowest 16 bits.
int32_t entry_word(const char* name4, int32_t number) {
  char name[4];
  for (int k = 0; k < 4; ++k) name[k] = name4[k] == '\0' ? ' ' : name4[k];
  const int32_t k = dt_firstdiff(name, ' ', 4);
  const char two[2] = {k == 0 ? ' ' : name[k - 1], k == 0 || k == 4 ? ' ' : name[k]};
  int32_t out = 0x40404040, nw = 0, st = 0, mode = 2;
  dt_puttext(mode, 1, 2, two, &out, 1, nw, st);
  unsigned char b[4];
  std::memcpy(b, &out, 4);
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                              (static_cast<uint32_t>(number) & 0xFFFFu));
}

// The named entries of the attribute control element that no element of the model bears.
void named_entries(const ELEM_REF& ctl, std::vector<int32_t>& entries) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  el_findsub(ctl, kNamedSub, 0, form, count, fsub, st);
  if (st != 0) return;
  for (int32_t j = 0; j + 1 < count; j += 2) {
    int32_t pair[2] = {0, 0}, nread = 0;
    el_propget(ctl, kNamedSub, 0, 2, j, form, pair, nread, st);
    if (st != 0 || nread < 2) break;
    char name[4];
    std::memcpy(name, &pair[0], 4);
    char look[4];
    std::memcpy(look, name, 4);
    ELEM_REF e{0, 0};
    int32_t bst = 0;
    el_byname4(1, look, e, bst);
    if (bst != 0) entries.push_back(entry_word(name, pair[1]));
  }
}

// The coloured elements of the current model's main view, by their names.
void view_colour_entries(std::vector<int32_t>& entries) {
  const int32_t h = md_curhdl();
  const int32_t* rec = md_recptr(h);
  const int32_t bound = rec == nullptr ? 0 : rec[MR_ELEMEND] / EL_HDRWORDS + 1;
  const int32_t kinds[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(255, kinds, 4, h, -1, st);
  if (st == 0 && ctx_stack.top > depth) {
    ELEM_REF p{0, 0}, e{0, 0};
    for (int32_t k = 0; k < bound && ctx_nextrel(p, e) != 0 && e.off != 0; ++k) {
      ELEM_INFO info{};
      int32_t n = 0;
      el_unpack(e, info, n);
      if (info.w[5] != 0) {
        char name[4] = {' ', ' ', ' ', ' '};
        ELEM_REF r = e;
        int32_t nst = 0;
        el_byname4(2, name, r, nst);
        entries.push_back(entry_word(name, info.w[5]));
      }
      p = e;
    }
  }
  ctx_popto(depth, st);
}

// A colour table fraction as a whole percentage; -1 for a value that is not a number.
int32_t percent(float f) {
  const double v = static_cast<double>(f) * 100.0;
  return std::isfinite(v) && std::fabs(v) < 1e9 ? static_cast<int32_t>(std::lround(v)) : -1;
}

// The usage group at gpos takes position pos as its count-th entry: word gpos + 2 +
// ceil(count / 2), bits 16-31 for an odd count, 0-15 for an even one; nothing past the
// group's length.
void add_use(int32_t gpos, int32_t& count, int32_t pos) {
  int32_t h = 0;
  dt_getwords(gpos, 1, -1, &h);
  const int32_t len = h & 0xFFFF;
  const int32_t k = count + 1;
  const int32_t at = 2 + (k + 1) / 2;
  if (at > len - 1) return;
  count = k;
  int32_t w = 0;
  dt_getwords(gpos + at, 1, -1, &w);
  uint32_t u = static_cast<uint32_t>(w);
  const uint32_t v = static_cast<uint32_t>(pos) & 0xFFFFu;
  u = k % 2 == 1 ? (u & 0x0000FFFFu) | (v << 16) : (u & 0xFFFF0000u) | v;
  w = static_cast<int32_t>(u);
  dt_putwords(gpos + at, 1, -1, &w);
}

// The key of a usage list: word of the element's header information, or of its first
// member's when it has members.
int32_t use_key(const ELEM_REF& elem, const ELEM_INFO& info, int32_t word) {
  int32_t type = 0, comps = 0, brefs = 0, groups = 0;
  el_memrelcnt(elem, type, comps, brefs, groups);
  if (comps <= 0) return info.w[word];
  ELEM_REF m{0, 0};
  el_getrefs(elem, 1, 0, &m);
  if (m.off == 0 || !el_reflive(m)) return info.w[word];
  ELEM_INFO mi{};
  int32_t n = 0;
  el_unpack(m, mi, n);
  return mi.w[word];
}

// The position of the element's written group, 0 when it has none.
int32_t written_at(const ELEM_REF& elem) {
  int32_t pos = 0, st = 0;
  dt_outattr7(elem, pos, st);
  return st == 0 ? pos : 0;
}

}  // namespace

void dt_outpen2(int32_t* colours, int32_t* attrs, int32_t* switches, int32_t* prios) {
  int32_t st = 0;
  for (int k = 0; k < 2; ++k) {
    colours[k] = 0;
    at_curcolor(k == 0 ? 2 : 1, colours[k], st);
    if (st != 0) colours[k] = 0;
  }
  for (int32_t i = 1; i <= 7; ++i) {
    attrs[i - 1] = 0;
    dp_attrset(1, i, attrs[i - 1], st);
    if (st != 0) attrs[i - 1] = 0;
  }
  int32_t sw[8] = {}, op = 1;
  pccsws(&op, sw, &st);
  if (st != 0) std::memset(sw, 0, sizeof sw);
  const int32_t order[8] = {1, sw[3], sw[1], sw[0], sw[2], sw[4], 0, 0};
  std::memcpy(switches, order, sizeof order);
  int32_t pr[5] = {}, op1 = 1;
  pccpri(&op1, pr, &st);
  for (int k = 0; k < 4; ++k) prios[k] = st != 0 ? 0 : pr[k] >= pr[4] ? pr[k] - 1 : pr[k];
}

void dt_outpens(const int32_t& code, const int32_t& msg, int32_t& recno, const ELEM_REF& ctl,
                int32_t& status) {
  status = 0;
  recno = 0;
  const int32_t p = DTREC.fill;
  if (int64_t{p} + kPenWords - 1 > DTREC.capacity) {
    report_full(status);
    return;
  }
  if (!writes(code, msg, 1, 1)) return;
  recno = p;
  int32_t colours[2], attrs[7], sws[8], prios[4];
  dt_outpen2(colours, attrs, sws, prios);
  const int32_t hi = colours[0] < 0 ? 0 : colours[0] > kMaxColours ? kMaxColours : colours[0];
  // The whole fixed part is written, zeros where no colour stands, so that no word of an
  // earlier model stays in the group.
  int32_t w[kPenWords] = {};
  const int32_t desc[4] = {0, 0, 9, 0};
  w[0] = dt_hdrword(desc, kPenWords);
  w[1] = static_cast<int32_t>(((static_cast<uint32_t>(hi) & 0xFFu) << 24) |
                              ((static_cast<uint32_t>(colours[1]) & 0xFFu) << 16) | 5u);
  int32_t sb = 0;
  for (int k = 0; k < 8; ++k) sb |= (sws[k] & 1) << (7 - k);
  w[2] = pack4(attrs[0], attrs[1], attrs[2], attrs[3]);
  w[3] = pack4(attrs[4], attrs[5], attrs[6], sb);
  w[6] = pack4(prios[0], prios[1], prios[2], prios[3]);
  for (int32_t i = 1; i <= hi; ++i) {
    int32_t v[4] = {0, 0, 0, 0}, state = 0, st = 0;
    at_ctlrec(6, i, v, state, st);
    if (st != 0) {
      dt_rptline2(800163, DTRPT, 0, 1, &i);
      continue;
    }
    w[6 + i] = pack4(v[3], v[0], v[1], v[2]);
  }
  dt_putwords(p, kPenWords, -1, w);
  std::vector<int32_t> entries;
  named_entries(ctl, entries);
  if (DTEXP.viewcolour != 0) view_colour_entries(entries);
  int32_t n = 0;
  for (const int32_t e : entries) {
    if (int64_t{p} + kPenWords + n > DTREC.capacity) {
      report_full(status);
      break;
    }
    dt_putwords(p + kPenWords + n, 1, -1, &e);
    ++n;
  }
  if (n > 0) {
    const int32_t h = dt_hdrword(desc, kPenWords + n);
    dt_putwords(p, 1, -1, &h);
  }
  DTREC.fill = p + kPenWords + n;
}

void dt_outatctl(const int32_t& code, const int32_t& msg, int32_t& recno, const ELEM_REF& ctl,
                 int32_t& status) {
  dt_outpens(code, msg, recno, ctl, status);
}

void dt_chkcolors(int32_t& status) {
  static constexpr int32_t kIndex[5] = {6, 5, 4, 7, 1};
  static constexpr int32_t kText[5] = {800227, 800228, 800229, 800076, 800230};
  for (int32_t s = 1; s <= 5; ++s) {
    int32_t v[4] = {0, 0, 0, 0}, state = 0, st = 0;
    at_ctlrec(-5, s, v, state, st);
    if (st != 0) continue;
    const float* c = colrtab.fixed[kIndex[s - 1]];
    bool same = true;
    for (int k = 0; k < 3; ++k) same = same && percent(c[k]) == v[k];
    if (same) continue;
    int32_t a = 0, b = 0, d = 0;
    char name[13], text[kDescLen];
    dt_rptnum(kText[s - 1], a, b, name, text, kDescLen, d);
    dt_rptval(800166, DTRPT, 0, 1, text, kDescLen);
  }
  status = 0;
}

void dt_chkcolours(int32_t& status) {
  dt_chkcolors(status);
}

void dt_outwidths(const int32_t& code, const int32_t& msg, int32_t& recno, int32_t& status) {
  status = 0;
  recno = 0;
  const int32_t t = code == 2 ? 2 : 1;
  int32_t n = 0, st = 0;
  at_getval(2, t, 0.0, n, st);
  if (st != 0 || n < 0) n = 0;
  // The host takes 239 entries; a count above that (240, or a damaged count byte) is
  // reported and cut.
  if (n >= 240) {
    dt_rptline2(800274, DTRPT, 0, 1, &n);
    n = 239;
  }
  const int32_t p = DTREC.fill;
  if (int64_t{p} + n + 1 > DTREC.capacity) {
    report_full(status);
    return;
  }
  if (!writes(code, msg, 1, 2)) return;
  recno = p;
  std::vector<int32_t> w(static_cast<size_t>(n) + 2, 0);
  const int32_t desc[4] = {0, 0, 9, DTEXP.view};
  w[0] = dt_hdrword(desc, n + 2);
  w[1] = t == 2 ? 310 : 4;
  for (int32_t i = 1; i <= n; ++i) {
    int32_t flag = 0;
    double v = 0.0;
    at_entry(1, t, i, flag, v, st);
    if (st != 0 || !std::isfinite(v)) {
      dt_rptline2(t == 2 ? 800289 : 800277, DTRPT, 0, 1, &i);
      continue;
    }
    dt_dbl2hfp(v, w[static_cast<size_t>(i) + 1]);
  }
  dt_putwords(p, n + 2, -1, w.data());
  DTREC.fill = p + n + 2;
}

void dt_usepen(const ELEM_REF& elem, const ELEM_INFO& info, int32_t& status) {
  status = 0;
  const int32_t pos = written_at(elem);
  if (pos == 0) return;
  const int32_t pen = use_key(elem, info, 5);
  if (pen == 0) return;
  if (pen < 1 || pen > DT_PENS || DTEXP.penpos[pen] == 0) {
    int32_t m = 0;
    char text[kDescLen];
    dt_typedesc(info.w[0], info.w[1], m, text, kDescLen);
    dt_rptval(800166, DTRPT, 0, 1, text, kDescLen);
    return;
  }
  add_use(DTEXP.penpos[pen], DTEXP.pencount[pen], pos);
}

void dt_usewidth(const ELEM_REF& elem, const ELEM_INFO& info, int32_t& status) {
  status = 0;
  const int32_t pos = written_at(elem);
  if (pos == 0) return;
  const int32_t width = use_key(elem, info, 4);
  if (width < 1 || width > DT_WIDTHS || DTEXP.widthpos[width] == 0) return;
  add_use(DTEXP.widthpos[width], DTEXP.widthcount[width], pos);
}
