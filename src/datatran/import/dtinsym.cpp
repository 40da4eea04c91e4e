/*
 * Turns two forms of symbol record into placed symbol elements. dt_insymname searches for the
 * inner element itself and loads by a name cut into three parts; dt_insymnum is handed the inner
 * element, looks up the kind of the symbol table and loads by numbers, then may fill in texts
 * through dt_symtexts. Both read the placement reals first and apply display state, font and
 * mirroring only when the load gave an element. State kept between records is DTIMP.warned, and
 * the symbol mode is set to 1 again after each numbered load.
 */
#include "datatran/import/dtinsym.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "annotation/txtmod.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtcnvtext.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtinmodref.h"
#include "datatran/common/dtread.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/propblk.h"
#include "model/symref.h"
#include "regen/pasym.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/txcopy.h"
#include "ui/txpath.h"

namespace {

constexpr int32_t kMsgNotFound = 800369, kMsgNoChar = 800103, kMsgNoTable = 800104,
                  kMsgTableOnce = 800105;
// Bounds the index into DTIMP.warned; table numbers come from 16 bits and can be as high as 65535.
constexpr int32_t kTables = 1000;
constexpr int32_t kNameChars = 30;
constexpr int32_t kPieceWords = 64;

// The placement reals x, y, a, b, s of the symbol element; a negative s is made positive
// and marks the instance mirrored. False when the element does not hold them.
bool placement(const int32_t& p, double* v, bool& mirror) {
  int32_t h[6];
  dt_hdrbits(p, h);
  // Six words are the header word and the five reals; the check comes before the read so that v is
  // filled only from words inside the area.
  if (h[DT_HLEN] < 6 || !dt_inarea(p, 6)) return false;
  dt_readelem(p, 5, 0, v);
  mirror = v[4] < 0;
  if (mirror) v[4] = -v[4];
  return true;
}

// Up to n characters of s from position from (0-based), ended by a NUL after the last
// non-blank; room n + 1.
void part(const char* s, int32_t from, int32_t n, int32_t len, char* out) {
  // Stops at len as well as at n, so a short name gives short or empty parts: with len 12, the
  // part from 10 holds two characters.
  int32_t k = 0;
  for (; k < n && from + k < len; ++k) out[k] = s[from + k];
  while (k > 0 && out[k - 1] == ' ') --k;
  out[k] = '\0';
}

// Display state, line font and mirror flag after a successful placement.
void attributes(const ELEM_REF& inst, const ELEM_REF& mirrored, int32_t vis, int32_t font,
                bool mirror) {
  // The results of the font and mirror calls are dropped: a symbol that is already placed stays
  // even if one of them fails.
  int32_t st = 0;
  if (vis == 0) el_setattrs_tree(0, inst);
  if (font != 0) el_setfont_chk(font, inst, st);
  if (mirror) el_setwidraw_chk(1, mirrored, st);
}

// EBCDIC code page 037 to code page 850 for the punctuation, letters and digits; 0 none.
int32_t cp850_of(int32_t e) {
  static constexpr struct {
    uint8_t from, to;
    const char* chars;  // the characters of the codes from..to; 0xBD and 0xAA stand apart
  } kRanges[] = {
      {0x4A, 0x50, "\xBD.<(+|&"}, {0x5A, 0x61, "!$*);\xAA-/"}, {0x6B, 0x6F, ",%_>?"},
      {0x7A, 0x7F, ":#@'=\""},    {0x81, 0x89, "abcdefghi"},   {0x91, 0x99, "jklmnopqr"},
      {0xA2, 0xA9, "stuvwxyz"},   {0xC1, 0xC9, "ABCDEFGHI"},   {0xD1, 0xD9, "JKLMNOPQR"},
      {0xE2, 0xE9, "STUVWXYZ"},   {0xF0, 0xF9, "0123456789"},
  };
  // The ranges do not overlap, so the first hit is the only one. The cast to an unsigned byte
  // keeps 0xBD and 0xAA from turning negative.
  for (const auto& r : kRanges)
    if (e >= r.from && e <= r.to) return static_cast<uint8_t>(r.chars[e - r.from]);
  return 0;
}

}  // namespace

// For example, n = 130 is EBCDIC 193 (0xC1), the letter A, code 65, so out is 34. On failure out
// keeps n.
void dt_symchar(const int32_t& n, int32_t& out, int32_t& status) {
  out = n;
  status = -1;
  if (n < 1 || n > 200) return;
  const int32_t c = cp850_of(n + 63);
  if (c == 0) return;
  out = c - 31;
  status = 0;
}

void dt_symtexts(const ELEM_REF& e, const TEXT16* text, const int32_t& bytes, int32_t& status) {
  int32_t t = 0, s = 0;
  el_gettypes(e, t, s);
  if (e.off == 0 || t != 3018 || s != 5) {
    status = 1;
    return;
  }
  status = 0;
  // The length comes in bytes and a TEXT16 unit takes two; a negative length counts as empty.
  const int32_t total = std::max(bytes, 0) / 2;
  const int32_t n = el_datlen(e);
  std::vector<ELEM_REF> members(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) el_getrefs(e, n, 0, members.data());
  const TEXT16 blank = TEXT16::of(0x0020);
  const TEXT16 mark = TEXT16::of(TXTCODES_SECOND[TXC_DROP]);
  int32_t j = 0;  // next character of the text, 0-based
  std::vector<TEXT16> room(TXT_TEXTMAX + 1);
  // Member 0 holds no text to replace and is passed over; the first null reference ends the walk.
  for (size_t m = 1; m < members.size() && members[m].off != 0; ++m) {
    int32_t type = 0, cbytes = 0, st = 0;
    double pts[TXT_QPOINTS] = {};
    int32_t attrs[14] = {};
    // Reads the member's present text for its length: that length decides how many characters of
    // the new text the member receives.
    txt_settext(3, members[m], type, pts, attrs, cbytes, room.data(), st);
    const int32_t c = cbytes / 2;
    const int32_t take = std::min(c, total - j);
    if (take < 1) break;
    std::vector<TEXT16> piece(text + j, text + j + take);
    piece.push_back(TEXT16::of(0));
    int32_t pos = 0;
    tx_span(blank, piece.data(), pos);
    // pos is used as a 1-based position. For two blanks, "AB", a blank and "C", pos is 3 and b is
    // 2, so marking starts at index 1: the blanks at 1 and 4 become marks and the one at 0 stays.
    const int32_t b = pos == 0 ? take : pos - 1;  // the leading run of blanks
    if (b <= take)
      for (int32_t k = std::max(b, 1) - 1; k < take; ++k)
        if (piece[static_cast<size_t>(k)] == blank) piece[static_cast<size_t>(k)] = mark;
    int32_t types[2] = {0, 0};
    el_gettypes(members[m], types[0], types[1]);
    txt_modtxent(3, members[m], types, nullptr, nullptr, 0, piece.data(), st);
    static constexpr int32_t kPad[4] = {0, 3, 2, 1};
    // The step follows the old length c, rounded up to a multiple of 4: a member of 5 characters
    // moves j by 8. If the text ran out in this member, j passes total and the next round stops.
    j += take + kPad[c % 4];
  }
}

void dt_insymfield(const int32_t& q, char* name, int32_t& status) {
  int32_t raw[8];
  dt_getraw(q, 8, 1, raw);
  // The host keeps the characters of the field's first two words in reverse order.
  unsigned char bytes[32];
  std::memcpy(bytes, raw, sizeof bytes);
  // Reverses the four bytes of each of these words, so stored DCBA becomes ABCD; the other six
  // words are left alone.
  for (int w = 0; w < 2; ++w) {
    std::swap(bytes[4 * w], bytes[4 * w + 3]);
    std::swap(bytes[4 * w + 1], bytes[4 * w + 2]);
  }
  std::memcpy(raw, bytes, sizeof bytes);
  status = 0;
  // Eight words hold 32 bytes, but only the first 30 belong to the name.
  dt_cnvtext(2, kNameChars, raw, name, kNameChars + 1, status);
}

void dt_insymname(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                  ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  double v[5];
  bool mirror = false;
  if (!placement(p, v, mirror)) return dt_inend(1, p, ref, status);
  // The inner element: after continuations of odd sub-kind (sub-kind 5 of length 1 as 0).
  int32_t q = p + 6, hq[6] = {};
  for (;;) {
    if (!dt_inarea(q, 1)) return dt_inend(1, p, ref, status);
    dt_hdrbits(q, hq);
    if (hq[DT_HKIND] != DT_KCONT) break;
    const int32_t sq = hq[DT_HSUB] == 5 && hq[DT_HLEN] == 1 ? 0 : hq[DT_HSUB];
    if (sq % 2 == 0) break;
    // A length below 1 would leave q where it is and the loop would never end.
    if (hq[DT_HLEN] < 1) return dt_inend(1, p, ref, status);
    q += hq[DT_HLEN];
  }
  // Ten words cover the header, data word 1 with the flag, and the eight name words that
  // dt_insymfield reads.
  if (hq[DT_HLEN] < 10 || !dt_inarea(q, 10)) return dt_inend(1, p, ref, status);
  // The font is the negated half of the sub-kind, so sub-kind 6 gives -3; 0 and 1 give 0, which
  // leaves the font unset.
  const int32_t font = hq[DT_HSUB] > 0 ? -(hq[DT_HSUB] / 2) : 0;
  const bool flag20 = (static_cast<uint32_t>(dt_dataword(q, 1)) >> 16) == 0xFFFEu;
  char name[kNameChars + 1] = {};
  int32_t st = 0;
  dt_insymfield(q, name, st);
  if (st == -1) {
    dt_chkstat(msg, -4, status);
    return;
  }
  int32_t len = kNameChars;
  while (len > 0 && (name[len - 1] == ' ' || name[len - 1] == '\0')) --len;
  int32_t one = 1;
  if (forcas(&one) == 1) {
    char low[kNameChars + 1] = {};
    int32_t n = len;
    tx_lowerpath(name, n, low);
    // Copies at most len characters back, so lowering never lengthens the name and the cuts below
    // stay valid.
    std::memcpy(name, low, static_cast<size_t>(std::min(n, len)));
  }
  char p1[5], p2[7], p3[21];
  // The parts are fixed columns of 4, 6 and 20 characters, which together make up kNameChars.
  part(name, 0, 4, len, p1);
  part(name, 4, 6, len, p2);
  part(name, 10, 20, len, p3);
  // A name that would lead the symbol look-up out of the symbol library names no symbol.
  if (!dt_safename(p1, static_cast<int32_t>(std::strlen(p1))) ||
      !dt_safename(p2, static_cast<int32_t>(std::strlen(p2))) ||
      !dt_safename(p3, static_cast<int32_t>(std::strlen(p3)))) {
    dt_chkstat(msg, -4, status);
    return;
  }
  pa_symload(0, p1, p2, p3, v, ref, st);
  if (st == 1) {
    char text[21 + 5 + 7];
    // The message takes a blank-filled field of fixed columns without a NUL: the third part at 0,
    // the first at 21, the second at 26.
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, p3, std::strlen(p3));
    std::memcpy(text + 21, p1, std::strlen(p1));
    std::memcpy(text + 26, p2, std::strlen(p2));
    dt_rptval(kMsgNotFound, DTRPT, 0, 1, text, sizeof text);
    // A missing symbol has now been reported, so dt_inend closes the record with status 0 and a
    // null reference.
    st = 0;
    ref.off = 0;
  }
  if (st != 0) ref.off = 0;
  if (st == 0 && ref.off != 0) {
    int32_t h[6];
    dt_hdrbits(p, h);
    attributes(ref, ref, h[DT_HVIS], font, mirror);
    int32_t fs = 0;
    if (flag20) el_setflag_2002(1, ref, fs);
  }
  dt_inend(st, p, ref, status);
}

void dt_insymnum(const int32_t& value, const int32_t& msg, const int32_t& p, const int32_t* info,
                 const int32_t& q, const int32_t* hdrq, ELEM_REF& ref, int32_t& status) {
  static_cast<void>(info);
  status = 0;
  ref = ELEM_REF{0, 0};
  if (value != 0) {
    dt_rptelem(msg);
    return;
  }
  const int32_t lq = hdrq[DT_HLEN];
  double v[5];
  bool mirror = false;
  if (!placement(p, v, mirror) || lq < 2 || !dt_inarea(q, lq)) return dt_inend(1, p, ref, status);
  const int32_t n = lq > 2 ? lq - 2 : 0;  // text words
  const bool texts = n > 0;
  const uint32_t w1 = static_cast<uint32_t>(dt_dataword(q, 1));
  // Word 1 holds the table in its high half and the symbol in its low half: 0x000C0005 is table
  // 12, symbol 5.
  int32_t T = static_cast<int32_t>(w1 >> 16), N = static_cast<int32_t>(w1 & 0xFFFFu);
  const int32_t font = hdrq[DT_HSUB] > 0 ? -(hdrq[DT_HSUB] / 2) : 0;
  int32_t m = 0;
  const bool flagged = T >= 0 && T < kTables;
  // A table already marked as missing skips the query and its message and loads with m = 0.
  if (!flagged || DTIMP.warned[T] == 0) {
    int32_t kind = 0;
    qsftyp(&T, &kind);
    if (kind == 3) {
      m = 0;
    } else if (kind == 4) {
      m = 1;
      int32_t c = 0, cs = 0;
      dt_symchar(N, c, cs);
      if (cs != 0) {
        const int32_t vals[2] = {N, T};
        dt_rptline2(kMsgNoChar, DTRPT, 0, 2, vals);
        dt_chkstat(0, -8, status);
        return;
      }
      N = c;
    } else if (kind == -1) {
      // With texts a missing table rejects the record, and the table is not marked; without texts
      // the load is still tried.
      if (texts) {
        dt_rptline2(kMsgNoTable, DTRPT, 0, 1, &T);
        dt_chkstat(0, -8, status);
        return;
      }
      dt_rptline2(kMsgTableOnce, DTRPT, 0, 1, &T);
      m = 0;
      if (flagged) DTIMP.warned[T] = 1;
    } else {
      m = kind;
    }
  }
  // The early returns all lie above this call. A return added between here and the reset to 1
  // would leave the mode at 0 after a record without texts.
  el_symsetmode(texts ? 1 : 0);
  int32_t st = 0;
  pa_symload2(m, T, N, v, ref, st);
  // Unlike in dt_insymname, status 1 is accepted here without a message, and ref stays as the load
  // left it.
  if (st == 1) st = 0;
  if (st != 0) ref.off = 0;
  if (st == 0 && texts && el_gettype(ref) == 3018) {
    std::vector<int32_t> raw(static_cast<size_t>(n));
    dt_getraw(q, n, 1, raw.data());
    std::vector<TEXT16> text(4 * static_cast<size_t>(n) + 1);
    size_t at = 0;
    // Converts in runs of 64 words: 150 words go as 64, 64 and 22. Each run adds only the units
    // before its end, so at never exceeds 4 * n.
    for (int32_t k = 0; k < n; k += kPieceWords) {
      const int32_t words = std::min(kPieceWords, n - k);
      int32_t cs = 0;
      std::vector<TEXT16> piece(4 * static_cast<size_t>(words) + 1);
      dt_cnvtext(1, 4 * words, raw.data() + k, piece.data(), 4 * words + 1, cs);
      int32_t units = 0;
      tx_len(piece.data(), units);
      std::copy(piece.begin(), piece.begin() + units, text.begin() + static_cast<long>(at));
      at += static_cast<size_t>(units);
    }
    text[at] = TEXT16::of(0);
    int32_t bytes = 0, ts = 0;
    tx_bytes(text.data(), bytes);
    // ts is not looked at: a reference that is not of subtype 5 keeps its own texts and the record
    // still succeeds.
    dt_symtexts(ref, text.data(), bytes, ts);
  }
  dt_inend(st, q, ref, status);
  if (st == 0 && ref.off != 0) {
    int32_t h[6];
    dt_hdrbits(p, h);
    ELEM_REF mirrored = ref;
    // With texts the mirror flag goes to the first member, the one dt_symtexts passes over, while
    // display state and font go to the whole reference.
    if (texts) el_getrefs(ref, 1, 0, &mirrored);
    attributes(ref, mirrored, h[DT_HVIS], font, mirror);
  }
  el_symsetmode(1);
  if (status != 0) dt_chkstat(0, -8, status);
}
