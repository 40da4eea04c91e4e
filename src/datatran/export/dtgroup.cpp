/*
 * Places groups of words in the transfer record buffer at DTREC.fill, the next free position, and
 * moves fill on once the words are in. The room for the whole group is tested before its first
 * word is written, so a refused group leaves fill and the buffer as they were and returns
 * DTREC.stop. The header word comes first and holds the group's length, itself included; its
 * position goes back through hdrpos, which dt_outwords needs to lengthen the group later. Reals
 * pass through the hexadecimal converters on their way in.
 */
#include "datatran/export/dtgroup.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtelrec.h"
#include "modelfile/upgrade/mfupgw.h"

namespace {

// Reports the full record and sets the stop status. It does not leave the calling writer, so the
// caller must return straight after it.
int32_t full(int32_t& status) {
  dt_rptmsg(DT_FULLMSG, DTRPT, 0);
  status = DTREC.stop;
  return status;
}

}  // namespace

void dt_dbl2hfp2(const double& x, int32_t* w) {
  dt_dbl2hfpl(x, w);
}

// The order of the tests matters: kind 5 with font 3 has to be caught before the general test for
// kinds 5 and 6, or it would get the long form. dt_putcoords passes the group length with its
// header word, so a kind 2 group turns to short reals from 11 values on (11 + 1 = 12).
void dt_realform(const int32_t& kind, const int32_t& font, const int32_t& length, int32_t& form) {
  if (kind >= 13 || (kind >= 7 && kind <= 9))
    form = 1;
  else if (kind == 2 && length >= 12)
    form = 1;
  else if (kind == 5 && font == 3)
    form = 1;
  else if (kind == 5 || kind == 6)
    form = 2;
  else
    form = 0;
}

void dt_putcoords(int32_t* hdr, const int32_t& n, const double* values, int32_t& hdrpos,
                  int32_t& status) {
  status = 0;
  hdrpos = 0;
  const int32_t p = DTREC.fill;
  if (hdr[1] >= 20) hdr[1] = 0;
  // For kind 6, values[0] is not written: the m = n - 1 others start at p + 2, and the word at p +
  // 1 is left untouched.
  const bool six = hdr[2] == 6;
  const int32_t m = n == 0 ? 0 : six ? n - 1 : n;
  bool longform = false;
  if (n > 0) {
    int32_t form = 0;
    dt_realform(hdr[2], hdr[1], six ? n : n + 1, form);
    longform = form == 2 || (form == 0 && DTEXP.longreal == 1 && DTEXP.shortover == 0);
  }
  if (n < 0 || n > 0xFFFE) {
    full(status);
    return;
  }
  // The long form splits each real: the high words stand where short reals would, and the low
  // words follow in an extension behind two words of its own. With p = 100, n = 6 and kind 12, the
  // high words take 101 to 106, the extension header 107, its type word 108, the low words 109 to
  // 114, and fill becomes 115.
  const int64_t lastpos = longform ? int64_t{p} + n + m + 2 : int64_t{p} + n;
  if (lastpos > DTREC.capacity) {
    full(status);
    return;
  }
  const int32_t desc[4] = {hdr[0], hdr[1], hdr[2], hdr[3]};
  const int32_t h = dt_hdrword(desc, n + 1);
  dt_putwords(p, 1, -1, &h);
  hdrpos = p;
  if (n == 0) {
    DTREC.fill = p + 1;
    return;
  }
  const int32_t first = six ? 1 : 0;  // index of the first value written
  const int32_t at = six ? p + 2 : p + 1;
  for (int32_t k = 0; k < m; ++k) {
    int32_t w[2] = {0, 0};
    if (longform) {
      dt_dbl2hfpl(values[first + k], w);
      dt_putwords(p + n + 3 + k, 1, -1, &w[1]);
    } else {
      dt_dbl2hfp(values[first + k], w[0]);
    }
    dt_putwords(at + k, 1, -1, &w[0]);
  }
  if (!longform) {
    DTREC.fill = at + m;
    return;
  }
  // The extension repeats the view bits of the main header; its length counts its two leading
  // words and the m low words.
  const uint32_t view = static_cast<uint32_t>(h) & 0x007F0000u;
  const int32_t ext = static_cast<int32_t>((13u << 28) | (15u << 24) | view |
                                           static_cast<uint32_t>((m + 2) & 0xFFFF));
  const int32_t type =
      static_cast<int32_t>((65533u << 16) | (3u << 8) | (static_cast<uint32_t>(m) & 0xFFu));
  dt_putwords(p + n + 1, 1, -1, &ext);
  dt_putwords(p + n + 2, 1, -1, &type);
  DTREC.fill = p + n + 3 + m;
}

void dt_putgroup(const int32_t* desc, const int32_t& type, const int32_t* data, int32_t& hdrpos,
                 int32_t& status) {
  hdrpos = 0;
  const uint32_t t = static_cast<uint32_t>(type);
  int32_t count = 0;
  if (desc[2] == 15 && desc[1] == 3)
    count = desc[4];
  else
    count = static_cast<int32_t>(t & 0xFFu);
  // The division applies only to a count taken from the type word: a low byte of 8 becomes 2 data
  // words and a length byte of 4.
  if (!(desc[2] == 15 && desc[1] == 3) && DTEXP.parametric == 1 && (t >> 16) == 32706) count /= 4;
  const int32_t p = DTREC.fill;
  // The length byte holds count + 2: a longer group is refused like a full record.
  if (count < 0 || count + 2 > 255 || int64_t{p} + count + 2 > DTREC.capacity) {
    full(status);
    return;
  }
  status = 0;
  hdrpos = p;
  const uint32_t top = desc[1] == 3 ? 11u : 13u;
  const int32_t h = static_cast<int32_t>((top << 28) | (15u << 24) |
                                         ((static_cast<uint32_t>(desc[3]) & 0xFFu) << 16) |
                                         static_cast<uint32_t>((count + 2) & 0xFF));
  dt_putwords(p, 1, -1, &h);
  dt_putwords(p, 1, 0, &type);
  dt_putwords(p + 2, count, -1, data);
  DTREC.fill = p + 2 + count;
}

// A negative half is stored back in its unsigned form, so the caller's variable changes: -2
// becomes 65534, and with bytes 3 and 4 the word is 0xFFFE0304.
void dt_packhalf(int32_t& half, const int32_t& b1, const int32_t& b0, int32_t& word) {
  if (half < 0) half += 65536;
  word = static_cast<int32_t>(((static_cast<uint32_t>(half) & 0xFFFFu) << 16) |
                              ((static_cast<uint32_t>(b1) & 0xFFu) << 8) |
                              (static_cast<uint32_t>(b0) & 0xFFu));
}

// The words go to the end of the buffer, not to the end of the group at hdrpos, so that group must
// be the last one written. Only the low 16 bits of its header, the length, are changed.
void dt_outwords(const int32_t& hdrpos, const int32_t* words, const int32_t& n, int32_t& status) {
  if (n < 0 || int64_t{DTREC.fill} + n > DTREC.capacity) {
    full(status);
    return;
  }
  int32_t h = 0;
  dt_getwords(hdrpos, 1, -1, &h);
  const uint32_t len = (static_cast<uint32_t>(h) + static_cast<uint32_t>(n)) & 0xFFFFu;
  h = static_cast<int32_t>((static_cast<uint32_t>(h) & 0xFFFF0000u) | len);
  dt_putwords(hdrpos, 1, -1, &h);
  dt_putraw(DTREC.fill, n, -1, words);
  DTREC.fill += n;
  status = 0;
}

void dt_putitem6(const int32_t& code, const int32_t& msg, const int32_t& n, int32_t& /*hdrpos*/,
                 int32_t& status) {
  status = 0;
  // The record code decides, as for every record: 0 writes, any other is named as left out.
  if (!dt_tabletest(code, msg)) return;
  if (n < 0) {
    status = 1;
    return;
  }
  // Header, 210 and n take three words and each item six: n = 2 gives 15 words, with item 2
  // starting at index 9.
  const int64_t length = 6 * int64_t{n} + 3;
  if (length > 0xFFFF || int64_t{DTREC.fill} + length - 1 > DTREC.capacity) {
    full(status);
    return;
  }
  // Every item is read before anything is written, so a list shorter than n leaves the
  // record as it was.
  std::vector<int32_t> words(static_cast<size_t>(length));
  const int32_t desc[4] = {1, 2, 9, DTEXP.view};
  words[0] = dt_hdrword(desc, static_cast<int32_t>(length));
  words[1] = 210;
  words[2] = n;
  for (int32_t i = 1; i <= n; ++i) {
    double d1 = 0, d2 = 0;
    int32_t i1 = 0, i2 = 0, st = 0;
    mf_upg_13b(i, d1, d2, i1, i2, st);
    if (st != 0) {
      status = st;
      return;
    }
    int32_t* w = &words[static_cast<size_t>(3 + 6 * (i - 1))];
    dt_dbl2hfpl(d1, w);
    dt_dbl2hfpl(d2, w + 2);
    dt_dbl2hfp(static_cast<double>(i1), w[4]);
    dt_dbl2hfp(static_cast<double>(i2), w[5]);
  }
  dt_putwords(DTREC.fill, static_cast<int32_t>(length), -1, words.data());
  DTREC.fill += static_cast<int32_t>(length);
}

void dt_outreftab(const int32_t& code, const int32_t& msg, const int32_t& n, int32_t& hdrpos,
                  int32_t& status) {
  dt_putitem6(code, msg, n, hdrpos, status);
}
