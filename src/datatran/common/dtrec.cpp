/*
 * Builds transfer records in the buffer DTREC and reads words back, keeps the export's state for
 * each model, and turns record codes into reports and a status. Positions count from 1, and word
 * access goes through dt_recword, which refuses those outside the buffer. dt_newrec opens a record
 * at the fill position and dt_putblock lengthens it; both check the capacity first and write
 * nothing when it is exceeded. dt_recstart must come before the first record, while dt_recmodel
 * and dt_expmodel clear less and serve a further model.
 */
#include "datatran/common/dtrec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrpt.h"
#include "model/elarray.h"

DTREC_AREA DTREC;
DTEXP_AREA DTEXP;

namespace {

// Gives a word whose bytes lie high first in memory on any machine: 0x01020304 is stored as 01 02
// 03 04. from_be is the inverse.
uint32_t to_be(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const unsigned char b[4] = {static_cast<unsigned char>(u >> 24),
                              static_cast<unsigned char>(u >> 16),
                              static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
  uint32_t w = 0;
  std::memcpy(&w, b, 4);
  return w;
}

int32_t from_be(uint32_t w) {
  unsigned char b[4];
  std::memcpy(b, &w, 4);
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) |
                              (uint32_t{b[2]} << 8) | uint32_t{b[3]});
}

// Writes n words from position first on: through the accessor, each converted by conv. A
// refused position leaves the buffer as it was from there on.
template <typename F>
void put_n(int32_t first, int32_t n, const int32_t* values, F conv) {
  if (values == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t* w = nullptr;
    if (!dt_recword(first + i, w)) return;
    *w = conv(values[i]);
  }
}

int32_t report_full() {
  dt_rptmsg(DT_FULLMSG, DTRPT, 0);
  return DTREC.stop;
}

// The report line of a record-code check: message m with the text of message msg.
void report(int32_t m, int32_t msg) {
  int32_t a = 0, b = 0, c = 0;
  char name[13], text[60];
  dt_rptnum(msg, a, b, name, text, 60, c);
  dt_rptval(m, DTRPT, 0, 1, text, 60);
}

}  // namespace

void dt_recstart() {
  std::memset(DTREC.w, 0, sizeof DTREC.w);
  DTREC.fill = DT_FIRSTREC;
  DTREC.capacity = DT_RECWORDS;
  DTREC.stop = DT_STOP;
  DTREC.refused = 0;
  DTREC.clamped = DTREC.nonfinite = 0;
  DTEXP = DTEXP_AREA{};
  std::memset(DTEXP.viewname, ' ', sizeof DTEXP.viewname);
}

// Leaves the view names and the record buffer alone; dt_recmodel empties the buffer. The tables
// are cleared up to and including the index that equals their size constant.
void dt_expmodel() {
  DTEXP_AREA& x = DTEXP;
  x.view = 0;
  x.auxview = 0;
  for (int32_t* t : {x.vxrec, x.p1s1rec, x.orgflag, x.orgrec, x.xfrec})
    std::fill(t, t + DT_VIEWTAB + 1, 0);
  x.sheet = x.patflag = x.mainviews = x.auxviews = 0;
  x.curtext = ELEM_REF{0, 0};
  x.approxret = x.symcount = 0;
  for (int32_t* t : {x.penpos, x.pencount}) std::fill(t, t + DT_PENS + 1, 0);
  for (int32_t* t : {x.widthpos, x.widthcount}) std::fill(t, t + DT_WIDTHS + 1, 0);
  x.viewcolour = x.sheetpos = 0;
  x.sheetscale = 0.0;
  std::fill(std::begin(dt_layerstate), std::end(dt_layerstate), 0);
  dt_layerstate[3] = 3;
}

// Unlike dt_recstart, keeps the capacity, the stop status and the refused flag.
void dt_recmodel() {
  std::memset(DTREC.w, 0, sizeof DTREC.w);
  DTREC.fill = DT_FIRSTREC;
  DTREC.clamped = DTREC.nonfinite = 0;
}

// Limits only dt_newrec and dt_putblock; dt_recword still accepts any position up to DT_RECWORDS.
void dt_reccapacity(const int32_t& words) {
  DTREC.capacity = std::clamp(words, 0, DT_RECWORDS);
}

bool dt_recword(const int32_t& pos, uint32_t*& word) {
  if (pos < 1 || pos > DT_RECWORDS) {
    DTREC.refused = 1;
    word = nullptr;
    return false;
  }
  word = &DTREC.w[pos - 1];
  return true;
}

int32_t dt_hdrword(const int32_t* desc, const int32_t& length) {
  // A negative view is stored in 7 bits as view + 128, which dt_hdrbits undoes: visibility 1,
  // sub-kind 0, kind 5, view -1 and length 4 give 0x857F0004.
  const int32_t view = desc[3] < 0 ? desc[3] + 128 : desc[3];
  const uint32_t h = ((static_cast<uint32_t>(desc[0]) & 1u) << 31) |
                     ((static_cast<uint32_t>(desc[1]) & 7u) << 28) |
                     ((static_cast<uint32_t>(desc[2]) & 15u) << 24) |
                     ((static_cast<uint32_t>(view) & 0x7Fu) << 16) |
                     (static_cast<uint32_t>(length) & 0xFFFFu);
  return static_cast<int32_t>(h);
}

void dt_putwords(const int32_t& p, const int32_t& n, const int32_t& q, const int32_t* values) {
  // With q = 0 writing starts at the first data word after the header at p; q = -1 addresses p
  // itself.
  put_n(p + q + 1, n, values, to_be);
}

void dt_putraw(const int32_t& p, const int32_t& n, const int32_t& q, const int32_t* values) {
  put_n(p + q + 1, n, values, [](int32_t v) { return static_cast<uint32_t>(v); });
}

void dt_getwords(const int32_t& p, const int32_t& n, const int32_t& q, int32_t* values) {
  if (values == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t* w = nullptr;
    values[i] = dt_recword(p + q + 1 + i, w) ? from_be(*w) : 0;
  }
}

void dt_newrec(const int32_t* desc, const int32_t& n, const int32_t* words, int32_t& hdrpos,
               int32_t& status) {
  hdrpos = 0;
  // The length field has 16 bits and counts the header too, so n may be at most 0xFFFE.
  if (n < 0 || n > 0xFFFE || static_cast<int64_t>(DTREC.fill) + n > DTREC.capacity) {
    status = report_full();
    return;
  }
  const int32_t h = dt_hdrword(desc, n + 1);
  hdrpos = DTREC.fill;
  dt_putwords(hdrpos, 1, -1, &h);
  dt_putwords(hdrpos, n, 0, words);
  DTREC.fill += n + 1;
  status = 0;
}

void dt_putblock(const int32_t& hdrpos, const int32_t* words, const int32_t& n, int32_t& status) {
  int32_t h = 0;
  dt_getwords(hdrpos, 1, -1, &h);
  const int32_t len = h & 0xFFFF;
  if (n < 0 || static_cast<int64_t>(DTREC.fill) + n > DTREC.capacity || len + n > 0xFFFF) {
    status = report_full();
    return;
  }
  h = static_cast<int32_t>((static_cast<uint32_t>(h) & 0xFFFF0000u) |
                           static_cast<uint32_t>(len + n));
  dt_putwords(hdrpos, 1, -1, &h);
  // The words go to the fill position, not behind the record at hdrpos, so that record must be the
  // last one in the buffer.
  dt_putwords(DTREC.fill, n, -1, words);
  DTREC.fill += n;
  status = 0;
}

// Handles only doubles that have no ordinary hexadecimal form. Whatever is not zero, non-finite or
// too large is taken as too small, so a caller must not pass a value within the range.
uint64_t dt_hfpedge(const double& x) {
  uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  if ((bits << 1) == 0) return 0;
  if (!std::isfinite(x)) {
    ++DTREC.nonfinite;
    return 0;
  }
  // From 2^252 on, the magnitude becomes the largest hexadecimal real and the sign is kept.
  if (((bits >> 52) & 0x7FF) > 1023 + 251) {
    ++DTREC.clamped;
    return (bits & (uint64_t{1} << 63)) | 0x7FFFFFFFFFFFFFFFull;
  }
  // The smallest normalized hexadecimal real, 16^-65, without the sign; dt_hfp2dbl reads it back
  // as 0.
  return uint64_t{0x00100000} << 32;
}

void dt_getrec(const int32_t& kind, const int32_t& msg, int32_t& code, int32_t& status) {
  // Kind k owns words 3k-2 to 3k; the second serves version 20.2, the third the others.
  const int32_t col = DTCOM.version == 2010 ? 2 : 3;
  // For kind 4 this is index 10 with version 2010 and 11 otherwise. A kind outside the table gives
  // code 0, which dt_chkstat passes with status 0.
  const int64_t at = 3 * static_cast<int64_t>(kind) - 3 + col - 1;
  code = kind >= 1 && at < DT_CODEWORDS ? DTCODES[at] : 0;
  dt_chkstat(msg, code, status);
}

void dt_chkstat(const int32_t& msg, const int32_t& code, int32_t& status) {
  status = 0;
  if (code >= -1 || code < -9) return;
  const int32_t mode = DTCOM.onerror;
  // Code -2 is the mildest: modes 1 and 2 report it and leave status 0, while the codes below it
  // set 100 or 101 in every mode.
  if (code == -2) {
    if (mode == 1 || mode == 2) {
      report(800158, msg);
    } else if (mode == 3) {
      report(800159, msg);
      status = 100;
    } else if (mode == 4) {
      report(800160, msg);
      status = 101;
    }
    return;
  }
  // Codes -3 to -9; -8 reports nothing.
  static constexpr int32_t kMsgs[7] = {800160, 800025, 800026, 800167, 800168, 0, 800335};
  // Code -5, for example, picks index 2, message 800026.
  const int32_t m = kMsgs[-code - 3];
  if (mode < 1 || mode > 4) return;
  if (m != 0) report(m, msg);
  status = mode == 1 || mode == 3 ? 100 : 101;
}

void dt_listent(const ELEM_REF& elem, const int32_t& i, int32_t& top, int32_t& last,
                int32_t& second, int32_t& third, int32_t& status) {
  status = 2;
  const int32_t len = el_datlen(elem);
  if (len < 1) return;
  int32_t w0 = 0;
  el_getwords(elem, 1, 0, &w0);
  // Word 0 holds the entry count in its low half and the marked value in its high half; entry i is
  // word i. With word 0 = 0x00020003 and entry 0x02050700, top is 2, second 5, third 7, and last
  // is 1 because top equals the mark.
  const int32_t count = static_cast<int16_t>(w0 & 0xFFFF);
  const int32_t mark = static_cast<int16_t>((static_cast<uint32_t>(w0) >> 16) & 0xFFFF);
  // Returning here leaves status 2 and the other results untouched.
  if (i < 1 || i > count || i >= len) return;
  int32_t e = 0;
  el_getwords(elem, 1, i, &e);
  const uint32_t u = static_cast<uint32_t>(e);
  top = static_cast<int32_t>(u >> 24);
  second = static_cast<int32_t>((u >> 16) & 0xFF);
  third = static_cast<int32_t>((u >> 8) & 0xFF);
  last = top == mark ? 1 : 0;
  status = 0;
}
