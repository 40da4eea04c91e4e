#include "datatran/export/dtoutsheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtfmtnam.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtputtext.h"
#include "datatran/import/dtmarker.h"
#include "model/delete.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "modelfile/io/mfload.h"
#include "tasks/view/vwplt.h"
#include "tavrin.h"
#include "ui/text16.h"

namespace {

constexpr int32_t kNameLen = 20;
constexpr int32_t kSheetValues = 16;
constexpr int32_t kNoFormat = 99;
constexpr double kSheetBase = 0.1640625;  // sheet scale per unit factor without entry 9
constexpr int32_t kMarkerCode = 205;

// The record-code test of these writers: code 0 writes, -1 nothing, others report.
bool writes(int32_t code, int32_t msg) {
  if (code == 0) return true;
  if (code != -1) dt_rptelem(msg);
  return false;
}

int32_t halves(int32_t hi, int32_t lo) {
  return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) |
                              (static_cast<uint32_t>(lo) & 0xFFFFu));
}

int32_t short_real(double v) {
  int32_t w = 0;
  dt_dbl2hfp(v, w);
  return w;
}

// The sheet scale of the drafting element: the double of its property entry 9, else the
// unit factor times 0.1640625 (also for an entry that is not a finite number).
double sheet_scale(const ELEM_REF& elem, double m) {
  int32_t w[2] = {0, 0}, form = 0, nread = 0, st = 0;
  el_propget(elem, 9, 0, 2, 0, form, w, nread, st);
  if (st == 0 && nread == 2) {
    double v = 0.0;
    std::memcpy(&v, w, sizeof v);
    if (std::isfinite(v)) return v;
  }
  return m * kSheetBase;
}

}  // namespace

void dt_findname(const char* name, int32_t& number, int32_t& status) {
  status = 1;
  const int32_t n = std::min<int32_t>(DTNAMES.count, static_cast<int32_t>(DTNAMES.entries.size()));
  for (int32_t i = 0; i < n; ++i) {
    const DT_FMTNAME& r = DTNAMES.entries[static_cast<size_t>(i)];
    bool same = true;
    for (int32_t k = 0; k < kNameLen && same; ++k)
      same = (r.name[k] == '\0' ? ' ' : r.name[k]) == name[k];
    if (same) {
      number = r.number;
      status = 0;
      return;
    }
  }
}

void dt_outsheet(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                 const ELEM_INFO& /*info*/, int32_t& /*count*/, int32_t& recno, int32_t& status) {
  recno = 0;
  status = 0;
  DTEXP.sheetpos = 0;
  DTEXP.sheetscale = 0.0;
  int32_t fmtcode = kNoFormat;
  if (!writes(code, msg)) return;
  double d[6];
  char name[kNameLen];
  int32_t fmtword = 0, nosheet = 1;
  vw_pltrec(d, name, fmtword, nosheet);
  if (nosheet != 0) return;
  char upper[kNameLen];
  std::memset(upper, ' ', sizeof upper);
  bool blank = true;
  for (int32_t k = 0; k < kNameLen; ++k) blank = blank && name[k] == ' ';
  if (!blank) {
    int32_t len = kNameLen;
    lc2uc(name, &len, upper);
    int32_t st = 0;
    dt_findname(upper, fmtcode, st);
    if (st != 0) {
      fmtcode = kNoFormat;
      dt_rptmsg(800269, DTRPT, 0);
    }
  }
  const double m = mf_getreal(md_curhdl());
  DTEXP.sheetscale = sheet_scale(elem, m);
  const double v[kSheetValues] = {
      d[0], d[1], std::cos(d[2]), std::sin(d[2]), d[3], m,  0.0, d[2], 1.0 / d[3], DTEXP.sheetscale,
      0.0,  0.0,  d[4],           d[5],           0.0,  0.0};
  const int32_t saved = DTEXP.shortover;
  DTEXP.shortover = 1;
  int32_t hdr[4] = {1, 3, 5, 0};
  int32_t p = 0;
  dt_putcoords(hdr, kSheetValues, v, p, status);
  DTEXP.shortover = saved;
  if (status != 0) return;
  recno = p;
  DTEXP.sheetpos = p;
  int32_t host[2] = {0x40404040, 0x40404040}, nw = 0, st = 0, mode = 2;
  dt_puttext(mode, 1, 8, upper, host, 2, nw, st);
  dt_putraw(p, 2, 10, host);
  const int32_t word = halves(fmtword, fmtcode);
  dt_putwords(p, 1, 14, &word);
  DTEXP.sheet = 1;
}

void dt_outmarker(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  status = 0;
  const int32_t p = DTREC.fill;
  recno = p;
  if (!writes(code, msg)) return;
  const int32_t c = count;
  if (int64_t{p} + 2 + c > DTREC.capacity) {
    dt_rptmsg(DT_FULLMSG, DTRPT, 0);
    status = DTREC.stop;
    return;
  }
  // The marker is read before anything is written: lists that do not fill the marker's
  // values exactly would leave words of the group unwritten.
  int32_t block[DT_MARKBLOCK] = {};
  double reals[2] = {0.0, 0.0}, list1[DT_MARKLIST] = {}, list2[DT_MARKLIST] = {};
  ELEM_REF ref = elem;
  int32_t st = 0;
  dt_markerel(1, ref, block, reals, list1, list2, st);
  const int32_t c1 = block[3], c2 = block[4];
  if (st != 0 || c1 < 0 || c2 < 0 || c1 > DT_MARKLIST || c2 > DT_MARKLIST || c1 + c2 != c - 6) {
    dt_rptelem(msg);
    status = 100;
    recno = 0;
    return;
  }
  std::vector<int32_t> w(static_cast<size_t>(c) + 2, 0);
  const int32_t desc[4] = {0, info.w[3] & 7, 9, DTEXP.view};
  w[0] = dt_hdrword(desc, c + 2);
  w[1] = kMarkerCode;
  w[2] = halves(block[0], c1 + 8);
  w[3] = halves(block[1], block[2]);
  w[4] = short_real(reals[0]);
  w[5] = short_real(reals[1]);
  w[6] = halves(block[5], block[6]);
  w[7] = halves(block[7], block[8]);
  for (int32_t i = 0; i < c1; ++i) w[static_cast<size_t>(8 + i)] = short_real(list1[i]);
  for (int32_t i = 0; i < c2; ++i) w[static_cast<size_t>(8 + c1 + i)] = short_real(list2[i]);
  dt_putwords(p, c + 2, -1, w.data());
  DTREC.fill = p + 2 + c;
}

void dt_outroot12(const int32_t& code, const int32_t& msg, const ELEM_REF& elem,
                  const ELEM_INFO& info, int32_t& count, int32_t& recno, int32_t& status) {
  dt_outmarker(code, msg, elem, info, count, recno, status);
}

void dt_deltxtref(const ELEM_REF& elem) {
  int32_t count = 0, st = 0;
  ELEM_REF master{0, 0}, frame{0, 0};
  txt_findtxt(0, elem, count, std::span<ELEM_REF>{}, master, frame, st);
  if (st != 0 || count < 0) return;
  // Every part is found before the first is deleted.
  std::vector<ELEM_REF> lines(static_cast<size_t>(count), ELEM_REF{0, 0});
  txt_findtxt(1, elem, count, lines, master, frame, st);
  if (st != 0) return;
  std::vector<ELEM_REF> gone;
  std::vector<TEXT16> text(TXT_TEXTMAX + 1);
  for (const ELEM_REF& t : lines) {
    if (t.off == 0) continue;
    int32_t type = 0, bytes = 0, qs = 0;
    double point[TXT_QPOINTS] = {};
    TXT_ATTRW attr{};
    text[0] = TX_END;
    txt_settext(3, t, type, point, attr.data(), bytes, text.data(), qs);
    if (qs == 0 && bytes == 2 && text[0] == TX_BLANK) gone.push_back(t);
  }
  if (master.off != 0) gone.push_back(master);
  for (const ELEM_REF& t : gone) {
    if (!el_reflive(t)) continue;
    int32_t ds = 0;
    el_delete(t, ds);
  }
}

void dt_trimtext(const ELEM_REF& elem) {
  dt_deltxtref(elem);
}
