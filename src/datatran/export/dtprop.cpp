/*
 * Turns the property records attached to an element into records of the shared buffer DTREC, and
 * maps element types to report messages. dt_outsubent walks the element's record table: with
 * DTEXP.parametric at 1 the component codes go to dt_outcomprop, and other texts go straight to
 * dt_outtxtblk. Texts from both routes are converted to host words and appended there, so the
 * buffer position moves with each block. A property refused for its content is reported and
 * skipped, while a full buffer ends the walk. dt_elemlink stands apart and only reads points.
 */
#include "datatran/export/dtprop.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtputtext.h"
#include "model/elarray.h"
#include "model/geom.h"
#include "modelfile/mfrectbl.h"
#include "regen/parec.h"
#include "ui/text16.h"
#include "ui/txcopy.h"

namespace {

constexpr int32_t kOther = 800101;
constexpr int32_t kTextWords = PA_RELMAXWORDS + 1;  // value words of a property record
// The out arrays have one word more than this, because a zero-led text puts its zero word in front
// of the converted ones.
constexpr int32_t kHostWords = 140;                 // room of a converted text

// Message 800286 with the text of message why as its value.
void not_written(int32_t why) {
  int32_t a = 0, b = 0, c = 0;
  char name[13], text[72];
  dt_rptnum(why, a, b, name, text, 72, c);
  dt_rptval(800286, DTRPT, 0, 1, text, 72);
}

// The version code of the component record (record kind 74).
int32_t code74() {
  // The status of dt_getrec is dropped. Callers apply their conversion and 72-byte limits only
  // when the code is 0, which is also its starting value.
  int32_t code = 0, st = 0;
  dt_getrec(74, 800100, code, st);
  return code;
}

// Codes whose text carries a leading zero word.
bool zero_led(int32_t code, int32_t kind) {
  return kind == 1 && (code == 32701 || code == 32705 || code == 32708 || code == 32709);
}

// Keeps the first failure of one record as the status; true when the buffer is full.
bool keep(int32_t st, int32_t& status) {
  if (st == DTREC.stop) {
    status = st;
    return true;
  }
  if (st != 0 && status == 0) status = st;
  return false;
}

void header(int32_t (&desc)[4]) {
  desc[0] = 0;
  desc[1] = 5;
  desc[2] = 15;
  desc[3] = DTEXP.view;
}

struct TypeRow {
  int32_t type, sub, msg;  // sub -1: any subtype
};
// Searched from the top, first match wins. Type 2002 subtype 4 gives 800033; subtype 5 has no row
// and gives kOther, whereas type 1002 matches with any subtype.
constexpr TypeRow kTypes[] = {
    {1, 0, 800027},     {1, 1, 800106},     {1, 5, 800028},     {2, 0, 800039},
    {2, 1, 800108},     {2, 2, 800109},     {2, 3, 800110},     {2, 4, 800111},
    {2, 5, 800112},     {2, 6, 800113},     {2, 12, 800113},    {2, 7, 800094},
    {2, 8, 800114},     {2, 9, 800115},     {2, 10, 800116},    {2, 11, 800117},
    {3, 0, 800040},     {3, 1, 800118},     {3, 2, 800031},     {3, 3, 800119},
    {3, 4, 800113},     {3, 5, 800113},     {12, 1, 800041},    {12, 2, 800120},
    {12, 3, 800079},    {12, 4, 800121},    {12, 5, 800122},    {12, 6, 800123},
    {21, 0, 800080},    {21, 1, 800032},    {21, 2, 800083},    {1002, -1, 800124},
    {2000, -1, 800125}, {2001, -1, 800035}, {2002, 0, 800126},  {2002, 1, 800127},
    {2002, 2, 800096},  {2002, 3, 800034},  {2002, 4, 800033},  {2002, 20, 800037},
    {2003, -1, 800044}, {2004, -1, 800076}, {3006, -1, 800045}, {3008, -1, 800100},
    {3009, -1, 800132}, {3011, 1, 800135},  {3011, 2, 800136},  {3012, 0, 800137},
    {3012, 1, 800138},  {3013, -1, 800139}, {3014, 1, 800092},  {3015, -1, 800225},
    {3016, -1, 800090}, {3018, 1, 800094},  {3018, 2, 800129},  {3018, 3, 800096},
    {3018, 4, 800130},  {3020, -1, 800054}, {3021, -1, 800046}, {3022, -1, 800134},
    {3050, -1, 800133}, {4503, -1, 800128}, {4504, -1, 800131},
};

int32_t type_msg(int32_t type, int32_t sub) {
  for (const TypeRow& r : kTypes)
    if (r.type == type && (r.sub == -1 || r.sub == sub)) return r.msg;
  return kOther;
}

}  // namespace

void dt_typedesc(const int32_t& type, const int32_t& subtype, int32_t& msg, char* text,
                 const int32_t& textlen) {
  msg = type_msg(type, subtype);
  int32_t a = 0, b = 0, c = 0;
  char name[13];
  dt_rptnum(msg, a, b, name, text, textlen, c);
}

void dt_outmsgtxt(const int32_t& type, const int32_t& subtype, int32_t& msg, char* text,
                  const int32_t& textlen) {
  dt_typedesc(type, subtype, msg, text, textlen);
}

// The packed type holds the signed code in its upper 16 bits, then 8 bits of kind and 8 bits of
// count. On return the count is replaced by half the text's byte length and hdrpos is the fill
// position on entry. Nothing is appended when conversion or the room test fails.
void dt_outtxtblk(const int32_t* desc, int32_t& type, const void* text, int32_t& hdrpos,
                  int32_t& status) {
  status = 0;
  hdrpos = DTREC.fill;
  const uint32_t t = static_cast<uint32_t>(type);
  // The 16-bit cast restores the sign: 0xFFD5 in the upper half becomes -43.
  const int32_t code = static_cast<int16_t>(t >> 16);
  const int32_t kind = static_cast<int32_t>((t >> 8) & 0xFFu);
  int32_t out[kHostWords + 1];
  int32_t nw = 0, len = 0, st = 0;
  if (code == -43) {
    len = static_cast<int32_t>(t & 0xFFu) * 4;
    // The two words are preset because nw is set to 2 whatever the conversion yields, so a short
    // text leaves no undefined words in the record.
    std::memset(out, 0x40, 2 * sizeof(int32_t));
    int32_t mode = 2;
    dt_puttext(mode, 0, std::min(len, 8), text, out, 2, nw, st);
    nw = 2;
  } else if (zero_led(code, kind)) {
    // The text after its zero word; the zero word stays in front of the converted words.
    const auto* units = static_cast<const TEXT16*>(text) + 2;
    // The length is taken behind the zero word, so the count put into type leaves that word out,
    // while nw includes it.
    tx_bytes(units, len);
    int32_t mode = 1, conv = 0;
    dt_puttext(mode, 0, len, units, out + 1, kHostWords, conv, st);
    out[0] = 0;
    nw = conv + 1;
    const auto* all = static_cast<const TEXT16*>(text);
    if (DTCOM.varlowmark == 1 && code == 32701 && all[0].is_end() && all[1].is_end() &&
        units[0] == TEXT16::of('R') && units[1] == TEXT16::of('E') && units[2] == TEXT16::of('F')) {
      // The reference letters lead the block, the zero word follows them.
      unsigned char b[4 * (kHostWords + 1)];
      // Bytes 00 00 00 00 R E F x become R E F 00 00 00 00 x: the letters move forward by four,
      // the zeros by three, and everything from byte 7 on stays in place.
      std::memcpy(b, out, sizeof(int32_t) * static_cast<size_t>(nw));
      unsigned char first[3] = {b[4], b[5], b[6]};
      b[0] = first[0];
      b[1] = first[1];
      b[2] = first[2];
      b[3] = b[4] = b[5] = b[6] = 0;
      std::memcpy(out, b, sizeof(int32_t) * static_cast<size_t>(nw));
    }
  } else {
    tx_bytes(static_cast<const TEXT16*>(text), len);
    int32_t mode = 1;
    dt_puttext(mode, 0, len, text, out, kHostWords, nw, st);
  }
  // These two results leave before the buffer is touched; -2 goes on and the block is written.
  if (st == -1 || st == -3) {
    dt_chkstat(800100, -4, status);
    return;
  }
  // Room is tested for the whole block before its first word is stored, so no partial block is
  // left behind. The sum is 64-bit to keep it from overflowing.
  if (int64_t{DTREC.fill} + nw + 2 > DTREC.capacity) {
    dt_rptmsg(DT_FULLMSG, DTRPT, 0);
    status = DTREC.stop;
    return;
  }
  const int32_t h = dt_hdrword(desc, code == -43 ? 4 : nw + 2);
  type = static_cast<int32_t>((t & 0xFFFFFF00u) | (static_cast<uint32_t>(len / 2) & 0xFFu));
  dt_putwords(hdrpos, 1, -1, &h);
  dt_putwords(hdrpos, 1, 0, &type);
  dt_putraw(hdrpos, nw, 1, out);
  // Five text words advance the fill position by seven: header word, type word and the text.
  DTREC.fill = hdrpos + 2 + nw;
}

// Expects at least kTextWords readable words whatever the value's length, since the text case
// copies them all. bytes is changed to match what is written. A refusal is reported but leaves
// status 0, so the caller goes on with the next record.
void dt_outcomprop(const ELEM_REF& /*record*/, const int32_t& code, const int32_t& kind,
                   const int32_t* words, int32_t& bytes, const int32_t& /*unused*/,
                   int32_t& status) {
  status = 0;
  int32_t desc[5] = {0, 5, 15, DTEXP.view, 0};
  int32_t hdrpos = 0;
  const bool textcode = code == 32701 || code == 32705 || code == 32708 || code == 32709;
  if (textcode && kind == 1) {
    TEXT16 units[2 * kTextWords + 1];
    std::memcpy(units, words, sizeof(int32_t) * kTextWords);
    units[2 * kTextWords] = TX_END;
    int32_t out[kHostWords + 1], nw = 0, st = 0, mode = 1;
    // This conversion only tests the text; its words are discarded, and dt_outtxtblk converts the
    // block again.
    dt_puttext(mode, 0, std::clamp(bytes, 0, 4 * kTextWords), units, out, kHostWords, nw, st);
    const int32_t v = code74();
    if (v == 0 && (st == -2 || st == -3)) {
      not_written(800291);
      return;
    }
    // Eighteen host words are exactly 72 bytes and pass; nineteen make 76 and are refused.
    if (v == 0 && 4 * nw > 72) {
      not_written(800290);
      return;
    }
    // A zero word, then the first 18 words of the text.
    TEXT16 block[2 + 36 + 1];
    block[0] = block[1] = TX_END;
    std::memcpy(block + 2, units, 36 * sizeof(TEXT16));
    block[38] = TX_END;
    bytes += 4;
    int32_t half = code, type = 0;
    // The count field has 8 bits, hence the cap at 255. It is provisional, as dt_outtxtblk
    // overwrites it from the text itself.
    dt_packhalf(half, kind, std::min(bytes, 255), type);
    dt_outtxtblk(desc, type, block, hdrpos, status);
    return;
  }
  int32_t half = code, type = 0;
  if ((textcode || code == 32702) && kind == 0) {
    const int32_t zero = 0;
    dt_packhalf(half, 0, 1, type);
    bytes = 1;
    dt_putgroup(desc, type, &zero, hdrpos, status);
    return;
  }
  if (code == 32706 && (kind == 0 || kind == 1)) {
    dt_packhalf(half, kind, bytes, type);
    dt_putgroup(desc, type, words, hdrpos, status);
    return;
  }
  // Written under code 32702 with two fixed words, whatever value the record holds.
  if (code == 32712) {
    const int32_t data[2] = {0, static_cast<int32_t>((9999u << 16) | 1u)};
    half = 32702;
    dt_packhalf(half, kind, 2, type);
    bytes = 2;
    dt_putgroup(desc, type, data, hdrpos, status);
    return;
  }
  not_written(800331);
}

void dt_outsubent(const ELEM_REF& elem, int32_t& status) {
  status = 0;
  const int32_t n = el_rectbllen(elem);
  if (n <= 0) return;
  std::vector<ELEM_REF> recs(static_cast<size_t>(n));
  el_rectblget(elem, n, 0, recs.data());
  bool problem = false;
  const bool param = DTEXP.parametric == 1;
  int32_t words[kTextWords + 1];
  int32_t code = 0, kind = 0, bytes = 0, backrefs = 0;
  bool has32712 = false;
  if (param) {
    // A pass of its own, because a 32712 record may stand behind the 32702 record that it
    // displaces.
    for (const ELEM_REF& r : recs) {
      code = 0;
      pa_elemget(r, code, kind, words, bytes, backrefs);
      if (code == 32712) has32712 = true;
    }
  }
  for (const ELEM_REF& r : recs) {
    // Blanks out what the previous record left, since a shorter value may not overwrite it and
    // dt_outcomprop copies the whole array.
    std::fill(std::begin(words), std::end(words), 0x20202020);
    code = kind = bytes = 0;
    pa_elemget(r, code, kind, words, bytes, backrefs);
    // The 32712 record is itself written as 32702, so keeping this one would give the element two
    // records of that code.
    if (param && code == 32702 && has32712) continue;
    if (param && (code == 32701 || code == 32702 || code == 32705 || code == 32706 ||
                  code == 32708 || code == 32709 || code == 32712)) {
      int32_t st = 0;
      dt_outcomprop(r, code, kind, words, bytes, 0, st);
      if (keep(st, status)) return;
      continue;
    }
    // Such codes do not fit the signed 16-bit half of the type word: 32768 would read back as
    // -32768.
    if (code >= 32768) continue;
    if (kind >= 2) {
      ++DTRPT.subent;  // the report's count of properties left out
      continue;
    }
    TEXT16 text[2 * PA_RELMAXWORDS + 2];
    int32_t tkind = 0, form = 0, tbytes = 0, count = 0;
    el_readtext(r, tkind, form, text, tbytes, count);
    int32_t len = 0;
    tx_bytes(text, len);
    int32_t out[kHostWords + 1], nw = 0, st = 0, mode = 1;
    dt_puttext(mode, 0, len, text, out, kHostWords, nw, st);
    if (st == -2 || st == -3) problem = true;
    const int32_t v = code74();
    if (v == 0 && problem) {
      not_written(800291);
      continue;
    }
    if (v == 0 && 4 * nw > 72) {
      not_written(800290);
      continue;
    }
    int32_t desc[4];
    header(desc);
    int32_t half = code, type = 0, hdrpos = 0;
    dt_packhalf(half, kind, std::min(bytes, 255), type);
    // A separate status per record lets keep() hold the first failure while the remaining records
    // are still written.
    int32_t tst = 0;
    dt_outtxtblk(desc, type, text, hdrpos, tst);
    if (keep(tst, status)) return;
  }
}

void dt_elemlink(const ELEM_REF& elem, int32_t& n, std::span<double> points, int32_t& status) {
  ELEM_REF first{0, 0}, l13{0, 0}, l14{0, 0};
  int32_t st = 0;
  el_parts3014(elem, first, l13, l14, st);
  // Set ahead of the checks, so every early return reports 12, with n and points untouched.
  status = 12;
  if (st != 0 || first.off == 0) return;
  int32_t v = 0;
  el_datcount(2, first, v);
  // Fewer than three values hold no segment; more than the caller's room are not read.
  if (v < 3 || static_cast<size_t>(v - 1) > points.size()) return;
  // Skips the first value and reads the rest as coordinate pairs. Seven values leave six, which
  // are three points, so n becomes 2 segments.
  el_getpts(first, v - 1, 1, points.data());
  n = (v - 1) / 2 - 1;
  status = 0;
}
