/*
 * Turns drawing records that describe referenced models, value rows and two kinds of symbol into
 * elements of the current model. Each record handler tests the record's length and position before
 * it reads data words, and hands a short record to dt_inend with status 1. Lesser failures go to
 * the report and end in a single dt_chkstat call with -8, while a status of -1 from the model list
 * or the value table stops the handler at once. The model reference path shares dt_attrtab with
 * other import code, both for its attribute rows and to remember which model's list is ready.
 * Value rows go through dt_addvals5015, which finds or makes their table under the root's
 * parametric container.
 */
#include "datatran/import/dtinmodref.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/dtsubent.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtimport.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtinhdr.h"
#include "datatran/common/dtread.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdref.h"
#include "model/propblk.h"
#include "model/root.h"
#include "modelfile/symbols/mfsymhelp.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"
#include "ui/txpath.h"

namespace {

constexpr int32_t kMsgNoList = 800245, kMsgNoReg = 800246, kMsgNamed = 800247;
constexpr int32_t kMsgValues = 800248, kMsgCode = 800244, kMsgEntry = 800243;
constexpr int32_t kNameLen = 20;
constexpr int32_t kMaxItems = 762;
constexpr int32_t kValueTable = 15;  // value word of the parametric container: the table
constexpr int32_t kPcontEntry = 20;  // root entry of the parametric container
constexpr int32_t kItemWords = 6;

int32_t length_of(const int32_t& p) {
  int32_t h[6];
  dt_hdrbits(p, h);
  return h[DT_HLEN];
}

// Message msg with the 20-character name as its value.
void report_name(int32_t msg, const char* name) {
  // Exactly 20 characters are copied, so the caller's buffer must be at least that long and
  // blank-padded; no terminator is looked for.
  char t[kNameLen];
  std::memcpy(t, name, kNameLen);
  dt_rptval(msg, DTRPT, 0, 1, t, kNameLen);
}

}  // namespace

// Tests the first n characters only. An empty name passes, and so do bytes from 0x80 up, which the
// unsigned cast keeps from looking like control characters. For example "a.b" and "7:x" pass,
// while "a..b", "a/b" and "C:x" fail.
bool dt_safename(const char* name, const int32_t& n) {
  if (name == nullptr || n < 0) return false;
  for (int32_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    if (c == '.' && i + 1 < n && name[i + 1] == '.') return false;
  }
  // A drive prefix: a letter and a colon at the start.
  const unsigned char c0 = n > 0 ? static_cast<unsigned char>(name[0]) : 0;
  if (n >= 2 && name[1] == ':' && ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z')))
    return false;
  return true;
}

void dt_inmodref(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status) {
  status = 0;
  if (value != 0 && value != 1) {
    dt_rptelem(msg);
    return;
  }
  // The highest data word read below is 11, and the length counts the header word too, hence 12.
  if (length_of(p) < 12 || !dt_inarea(p, 12)) {
    dt_inend(1, p, ref, status);
    return;
  }
  bool reported = false;
  int32_t st = 0;
  // Problems that still leave something usable only set the flag, so dt_chkstat gets -8 once
  // however many were reported.
  const auto finish = [&]() {
    if (reported) dt_chkstat(0, -8, status);
  };
  const int32_t cur = md_curhdl();
  // The list is set up only when the current model differs from the one remembered in dt_attrtab,
  // so a run of references in one model does it once. The model is remembered only after success,
  // which lets the next record try again after a failure.
  if (cur != dt_attrtab.model) {
    dt_mlistinit(cur, st);
    if (st == -1) {
      status = -1;
      return;
    }
    if (st != 0 && st != 1) {
      dt_rptmsg(kMsgNoList, DTRPT, 0);
      reported = true;
      return finish();
    }
    dt_attrtab.model = cur;
  }
  int32_t w = dt_dataword(p, 7);
  md_regmodel(w, ref, st);
  if (st == -1) {
    status = -1;
    return;
  }
  if (st != 0) {
    dt_rptmsg(kMsgNoReg, DTRPT, 0);
    reported = true;
    return finish();
  }
  int32_t raw[5];
  dt_getraw(p, 5, 1, raw);
  char name[kNameLen + 1] = {};
  int32_t cst = 0;
  dt_cnvtext(2, kNameLen, raw, name, kNameLen + 1, cst);
  if (cst == -1) {
    dt_chkstat(msg, -4, status);
    return;
  }
  // The loop covers all 21 characters, so the terminator becomes a blank as well. From here on the
  // name has no end mark and must be passed with its length.
  for (char& c : name)
    if (c == '\0') c = ' ';
  int32_t used = kNameLen;
  while (used > 0 && name[used - 1] == ' ') --used;
  // A name that would lead the model look-ups out of their directories names no model.
  if (!dt_safename(name, used)) {
    // The reference was registered before its name was known, so it has to be deleted again.
    // Clearing the offset keeps the caller from using a deleted element.
    el_delete(ref, st);
    ref.off = 0;
    report_name(kMsgNamed, name);
    dt_chkstat(msg, -4, status);
    return;
  }
  int32_t one = 1;
  if (forcas(&one) == 1) {
    char low[kNameLen + 1] = {};
    int32_t n = kNameLen;
    tx_lowerpath(name, n, low);
    // Blanks go in first so that a lowered name shorter than 20 characters leaves no tail of the
    // old one.
    std::memset(name, ' ', kNameLen);
    std::memcpy(name, low, static_cast<size_t>(n < kNameLen ? n : kNameLen));
  }
  dt_mrefname(ref, name, kNameLen, st);
  if (st != 0) {
    el_delete(ref, st);
    ref.off = 0;
    report_name(kMsgNamed, name);
    reported = true;
    return finish();
  }
  const uint32_t w8 = static_cast<uint32_t>(dt_dataword(p, 8));
  const uint32_t w11 = static_cast<uint32_t>(dt_dataword(p, 11));
  const int32_t w9 = dt_dataword(p, 9), w10 = dt_dataword(p, 10);
  // The top bytes of words 8 and 11 fill the first two places. Word 9 goes in unchanged for value
  // 1 but less 2 for value 0, so 5 becomes 3.
  int32_t entry[DT_ENTRYWORDS] = {static_cast<int32_t>(w8 >> 24), static_cast<int32_t>(w11 >> 24),
                                  0, value == 0 ? w9 - 2 : w9, 0, 0};
  if (((w8 >> 16) & 0xFFu) == 1) {
    int32_t two = 2;
    actvmd(&two, &w);
  }
  if (value == 0) {
    // Model numbers 1 to 11 have attribute table rows; a higher one gets colour 0.
    if (w >= 1 && w <= 11) {
      // Word 10 is four packed bytes with the top one stored last: 0x04010203 gives a[3] = 4, a[0]
      // = 1, a[1] = 2 and a[2] = 3.
      const uint32_t b = static_cast<uint32_t>(w10);
      int32_t* a = dt_attrtab.words[w - 1];
      a[3] = static_cast<int32_t>(b >> 24);
      a[0] = static_cast<int32_t>((b >> 16) & 0xFFu);
      a[1] = static_cast<int32_t>((b >> 8) & 0xFFu);
      a[2] = static_cast<int32_t>(b & 0xFFu);
      entry[2] = w;
    }
  } else {
    entry[2] = w10;
    // The second byte of word 11 decides whether word 10 stands. With 0 it stays and the low two
    // bytes are reported as text; 1 to 254 replace it, so 0x02070000 gives entry[2] = 7.
    const int32_t rule = static_cast<int32_t>((w11 >> 16) & 0xFFu);
    if (rule == 0) {
      const uint32_t code = w11 & 0xFFFFu;
      const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
      char text[5] = {' ', ' ', ' ', ' ', 0};
      dt_cnvtext(2, 2, bytes, text, 4, cst);
      if (cst == -1) {
        dt_chkstat(msg, -4, status);
        return;
      }
      dt_rptval(kMsgCode, DTRPT, 0, 1, text, 4);
      reported = true;
    } else if (rule == 255) {
      if (w > 120) entry[2] = 120;
    } else {
      entry[2] = rule;
    }
  }
  dt_insubent(ref, entry, st);
  if (st != 0) {
    report_name(kMsgValues, name);
    reported = true;
  }
  finish();
}

void dt_inmodtab(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                 int32_t& status) {
  status = 0;
  if (value != 1) {
    dt_rptelem(msg);
    return;
  }
  const int32_t len = length_of(p);
  if (len < 3 || !dt_inarea(p, len)) {
    dt_inend(1, p, ref, status);
    return;
  }
  bool reported = false;
  int32_t st = 0;
  dt_mlistinit(md_curhdl(), st);
  if (st == -1) {
    status = -1;
    return;
  }
  if (st != 0 && st != 1) {
    dt_rptmsg(kMsgNoList, DTRPT, 0);
    dt_chkstat(0, -8, status);
    return;
  }
  const uint32_t mask = static_cast<uint32_t>(dt_dataword(p, 2));
  const int32_t last = len - 1;  // the element's last data word
  int32_t cur = 3;               // the next entry's count word
  std::vector<int32_t> out;
  // Entry k belongs to bit k counted from the top: a mask of 0xA0000000 selects entries 1 and 3.
  // Entries lie one after another without gaps for unselected ones, so cur moves only for set
  // bits.
  for (int32_t k = 1; k <= 20; ++k) {
    if (((mask >> (32 - k)) & 1u) == 0) continue;
    if (cur > last) {
      dt_inend(1, p, ref, status);  // the mask names entries the element does not hold
      return;
    }
    const int32_t m = dt_dataword(p, cur);
    // The first output word carries the count in its upper half, so 3 gives 0x00030000; the lower
    // half may be filled by an item below.
    out.assign(1, static_cast<int32_t>((static_cast<uint32_t>(m) & 0xFFFFu) << 16));
    // The items: a byte stream from the word after the count word, top byte first.
    int64_t b = 0;
    int32_t endword = cur;  // the word that holds the last byte read
    bool inside = true;
    // Past the element's last word this returns 0 and clears inside, so callers may read a whole
    // item and test once afterwards. Byte 5 of the stream lies in word cur + 2 with a shift of 16.
    const auto byte = [&]() -> uint32_t {
      const int64_t word = cur + 1 + b / 4;
      if (word > last) {
        inside = false;
        return 0;
      }
      const int32_t shift = 8 * (3 - static_cast<int32_t>(b % 4));
      ++b;
      endword = static_cast<int32_t>(word);
      return (static_cast<uint32_t>(dt_dataword(p, static_cast<int32_t>(word))) >> shift) & 0xFFu;
    };
    int64_t counted = 0;
    int32_t read = 0;
    while (counted < m && read < kMaxItems) {
      uint32_t x = byte();
      // A zero first byte marks the long form: three bytes are skipped and the next one is x. Such
      // an item takes 7 bytes instead of 3 and counts twice towards m, though it yields one output
      // word.
      if (x == 0) {
        byte();
        byte();
        byte();
        x = byte();
        ++counted;
      }
      const uint32_t y = byte();
      const uint32_t g = byte();
      if (!inside) break;
      // Bit 0x10 puts this item's x in the lower half of the first word; if several items have it,
      // the last one wins.
      if ((g & 0x10u) != 0) out[0] = static_cast<int32_t>((static_cast<uint32_t>(out[0]) & 0xFFFF0000u) | x);
      out.push_back(static_cast<int32_t>((x << 24) | (y << 16) | ((g & 3u) << 8)));
      ++counted;
      ++read;
    }
    if (!inside) {
      dt_inend(1, p, ref, status);  // a stream that runs past the element
      return;
    }
    dt_mlistput(k, static_cast<int32_t>(out.size()), out.data(), ref, st);
    if (st != 0) {
      dt_rptline2(kMsgEntry, DTRPT, 0, 1, &k);
      reported = true;
    }
    // An entry without items takes no item words.
    cur = read > 0 ? endword + 1 : cur + 1;
  }
  if (reported) dt_chkstat(0, -8, status);
}

void dt_inmodvals(const int32_t& value, const int32_t& msg, const int32_t& p, ELEM_REF& ref,
                  int32_t& status) {
  static_cast<void>(value);
  static_cast<void>(msg);
  status = 0;
  const int32_t len = length_of(p);
  const int32_t count = len >= 3 && dt_inarea(p, len) ? dt_dataword(p, 2) : -1;
  // Each item takes 6 data words after the count word.
  if (count < 0 || count > (len - 3) / kItemWords) {
    dt_inend(1, p, ref, status);
    return;
  }
  // An item as the model keeps it: two reals (long reals, two words each) and two whole
  // numbers (short reals). A record with a number that is no 32-bit integer adds none.
  const auto item = [&](int32_t i, double* v) {
    const int32_t j = 3 + kItemWords * i;
    for (int32_t k = 0; k < 2; ++k) {
      const int32_t hi = dt_dataword(p, j + 2 * k), lo = dt_dataword(p, j + 2 * k + 1);
      dt_hfp2dbl(&hi, &lo, 1, &v[k]);
    }
    v[2] = dt_datareal(p, j + 4);
    v[3] = dt_datareal(p, j + 5);
    for (int32_t k = 0; k < 4; ++k)
      if (!std::isfinite(v[k])) return false;
    for (int32_t k = 2; k < 4; ++k) {
      // The limit is tested before rounding and is itself whole, so rounding cannot pass it and
      // the later casts to int32_t stay in range.
      if (std::fabs(v[k]) > 2147483647.0) return false;
      v[k] = std::nearbyint(v[k]);
    }
    return true;
  };
  // A first pass checks every item before the second adds any, so a bad last item cannot leave
  // half a record in the table.
  for (int32_t i = 0; i < count; ++i) {
    double v[4];
    if (!item(i, v)) {
      dt_inend(1, p, ref, status);
      return;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    double v[4];
    item(i, v);
    int32_t n = 0, st = 0;
    dt_addvals5015(v, n, st);
    if (st == -1) {
      status = -1;
      return;
    }
  }
}

void dt_addvals5015(const double* values, int32_t& item, int32_t& status) {
  status = 0;
  item = 0;
  const int32_t h = md_curhdl();
  // The table is the element that value word 15 of the parametric container (root entry
  // 20) names, where the model's own readers look for it.
  ELEM_REF holder{0, 0};
  int32_t st = 0;
  el_getcomp(ELEM_REF{h, 1}, kPcontEntry, holder, st);
  if (st != 0 || holder.off == 0) {
    dt_mkpcont(kValueTable, holder, status);
    if (status != 0) return;
  }
  if (el_datlen(holder) < kValueTable) {
    const int32_t had = el_datlen(holder);
    el_datresize(1, holder, kValueTable, status);
    if (status != 0) return;
    const int32_t zeros[kValueTable] = {};
    // The added words are zeroed so that word 15, read next, gives offset 0 and leads to a new
    // table.
    el_putwords(holder, kValueTable - had, had, zeros);
  }
  int32_t off = 0;
  el_getwords(holder, 1, kValueTable - 1, &off);
  ELEM_REF t{h, off};
  // The stored offset is trusted only if it names a live element of type 5015; otherwise a new
  // table is made and its offset stored, so that the next call finds it.
  if (off <= 0 || !el_reflive(t) || el_gettype(t) != 5015) {
    const int32_t desc[8] = {5015, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    el_create(desc, 0, t, idx, status);
    if (status != 0) return;
    el_putwords(holder, 1, kValueTable - 1, &t.off);
  }
  const int32_t n = el_datlen(t);
  el_datresize(1, t, n + kItemWords, status);
  if (status != 0) return;
  // Item numbers start at 1: a table of 12 words grows to 18 and the new row is item 3.
  item = (n + kItemWords) / kItemWords;
  mf_upg_13d(item, values[0], values[1], static_cast<int32_t>(values[2]),
             static_cast<int32_t>(values[3]), status);
}

void dt_mkrootent(const int32_t* types, const int32_t& n, const int32_t& k, ELEM_REF& ref,
                  int32_t& status) {
  const int32_t h = md_curhdl();
  const ELEM_REF root{h, 1};
  const int32_t desc[8] = {types[0], types[1], 0, 0, 0, 0, 0, 0};
  int32_t idx = 0;
  // The root entry is set only once the element exists, so a failed creation leaves entry k as it
  // was.
  el_create(desc, n, ref, idx, status);
  if (status != 0) return;
  md_setrootent(1, k, root, ref, 0, status);
}

namespace {

// The symbol element of kind with the values and line font; completion and display state.
void make_mark(int32_t kind, const double* v, int32_t font, const int32_t& p, ELEM_REF& ref,
               int32_t& status) {
  int32_t st = 0;
  mf_openstp1(kind, "", v, font, ref, st);
  // A failed creation clears ref before dt_inend receives it.
  if (st != 0) ref = ELEM_REF{0, 0};
  dt_inend(st, p, ref, status);
  int32_t h[6];
  dt_hdrbits(p, h);
  if (st == 0 && h[DT_HVIS] == 0) {
    ELEM_INFO hi{};
    int32_t n = 0;
    el_unpack(ref, hi, n);
    hi.w[2] = 0;
    el_puthdr(ref, hi);
  }
}

}  // namespace

void dt_insym4(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  if (length_of(p) < 6 || !dt_inarea(p, 6)) return dt_inend(1, p, ref, status);
  double v[5];
  dt_readelem(p, 5, 0, v);
  int32_t font = 0;
  // The sign of the fifth real selects the font and its magnitude is kept: 2.5 gives font -1,
  // while -2.5 gives 2.5 with font 0.
  if (v[4] > 0) font = -1;
  if (v[4] < 0) v[4] = -v[4];
  make_mark(4, v, font, p, ref, status);
}

void dt_insym3(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
               ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  if (length_of(p) < 5 || !dt_inarea(p, 5)) return dt_inend(1, p, ref, status);
  double r[4];
  dt_readelem(p, 4, 0, r);
  const double L = std::sqrt(r[2] * r[2] + r[3] * r[3]);
  // A zero vector has no direction to divide out, so the record yields no element and status stays
  // 0.
  if (L == 0.0) return;
  // The vector is split into a unit direction and twice its length: (3, 4) gives 0.6, 0.8 and 10.
  const double v[5] = {r[0], r[1], r[2] / L, r[3] / L, 2 * L};
  make_mark(3, v, 0, p, ref, status);
}
