/*
 * Reserves a zero-filled table record and fills it one entry and name at a time, and hands layer
 * elements to the converter with the code of their record kind. dt_outlaytab must run before
 * dt_outlayent: it takes the number of entries and of name words from dt_layerstate and leaves the
 * positions of the table and of the next name there. dt_outlayent works from those positions and
 * reads the table's limits back from the record itself.
 */
#include "datatran/export/dtoutlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/export/dtgroup.h"
#include "datatran/export/dtoutsym.h"
#include "datatran/export/dtputtext.h"
#include "model/elhdr.h"

namespace {

constexpr int32_t kNameChars = 20;
constexpr int32_t kNameWords = 5;
constexpr int32_t kNoHostForm = 800222;
constexpr int32_t kFailed = 800223;
constexpr int32_t kLayerMsg = 800137;
constexpr int32_t kLeftOut = 100;

int32_t& state(int32_t k) {
  return dt_layerstate[k];
}

// Looks back from the 20th character, so name must point at 20 readable characters; a NUL in the
// middle does not end it.
int32_t trimmed(const char* name) {
  int32_t n = kNameChars;
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  return n;
}

bool starts(const char* name, int32_t len, std::string_view prefix) {
  return len >= static_cast<int32_t>(prefix.size()) &&
         std::string_view(name, prefix.size()) == prefix;
}

bool katakana() {
  const std::string_view lang(DTCOM.language, sizeof DTCOM.language);
  const std::string_view word = "KATAKANA";
  if (lang.substr(0, word.size()) != word) return false;
  return lang.find_first_not_of(' ', word.size()) == std::string_view::npos;
}

void omitted(int32_t& status) {
  dt_chkstat(0, -8, status);
}

// 800222 with the name as its value.
void no_host_form(const char* name, int32_t len) {
  char text[kNameChars];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, name, static_cast<std::size_t>(len));
  dt_rptval(kNoHostForm, DTRPT, 0, 1, text, kNameChars);
}

}  // namespace

void dt_rptfailed(const char* what, const int32_t& len, const int32_t& value) {
  char texts[2][60];
  std::memset(texts, ' ', sizeof texts);
  std::memcpy(texts[0], what, static_cast<std::size_t>(std::clamp(len, 0, 60)));
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", value);
  std::memcpy(texts[1], digits, static_cast<std::size_t>(std::clamp(n, 0, 16)));
  dt_rptval(kFailed, DTRPT, 0, 2, &texts[0][0], 60);
}

void dt_outlaytab(int32_t& status) {
  status = 0;
  const int32_t m = state(DT_LAYCOUNT);
  if (m <= 0) {
    state(DT_LAYTABPOS) = 0;
    return;
  }
  // Two words come first, then two entries share a word: m = 4 takes 2 + 2 = 4 words, m = 5 takes
  // 2 + 3 = 5.
  const int32_t l0 = m % 2 == 0 ? m / 2 + 2 : (m - 1) / 2 + 3;
  const int64_t l = int64_t{l0} + std::max(state(DT_LAYNAMEWORDS), 0);
  int32_t hdr[4] = {0, 4, 7, 0};
  int32_t pos = 0;
  // The record length includes the header word, so 0xFFFE data words are the most that a 16-bit
  // length can hold.
  if (m > 0xFFFF || l > 0xFFFE) {
    // No record length or count field holds it: refused as a record that does not fit.
    dt_putcoords(hdr, -1, nullptr, pos, status);
    return;
  }
  const std::vector<double> zeros(static_cast<std::size_t>(l), 0.0);
  dt_putcoords(hdr, static_cast<int32_t>(l), zeros.data(), pos, status);
  if (status != 0) return;
  state(DT_LAYTABPOS) = pos;
  state(DT_LAYNAMEPOS) = pos + l0 + 1;
  // The count changes its meaning here, from entries expected to the last entry written; the
  // expected number lives on in the upper half of the record's second data word.
  state(DT_LAYCOUNT) = 0;
  state(DT_LAYENTRY) = 3;
  const int32_t words[2] = {
      0, static_cast<int32_t>((static_cast<uint32_t>(m) << 16) | static_cast<uint32_t>(m % 2))};
  dt_putwords(pos, 2, 0, words);
}

void dt_outusage(int32_t& status) {
  dt_outlaytab(status);
}

void dt_outlayer(const ELEM_REF& elem, int32_t& status) {
  status = 0;
  // Most elements are not layers: their type alone is read.
  int32_t type = 0, sub = 0;
  el_gettypes(elem, type, sub);
  int32_t kind = 0, msg = 0;
  if ((type == 3012 || type == 17000) && (sub == 0 || sub == 1)) {
    kind = sub == 0 ? 108 : 109;
    msg = sub == 0 ? 800137 : 800138;
  } else if (type == 3013 && sub == 2) {
    kind = 139;
    msg = 800330;
  } else if (type == 3013) {
    dt_chkstat(800139, -5, status);
    return;
  } else if (type == 3012 || type == 17000) {
    dt_chkstat(800101, -5, status);
    return;
  } else {
    return;
  }
  int32_t code = 0;
  dt_getrec(kind, msg, code, status);
  if (status != 0) return;
  ELEM_INFO info{};
  int32_t count = 0, recno = 0;
  el_unpack(elem, info, count);
  dt_outlyrrec(code, msg, elem, info, count, recno, status);
}

void dt_outlayent(const int32_t& counter, const int32_t& value, const char* name, int32_t& status) {
  const int32_t t = state(DT_LAYTABPOS);
  if (t == 0) return;
  int32_t head[3] = {0, 0, 0};
  // Offset -1 starts at the header word, whose low half is the record length; head[2] is therefore
  // the second data word.
  dt_getwords(t, 3, -1, head);
  const int32_t last = t + (head[0] & 0xFFFF) - 1;  // the record's last data word
  const int32_t m = static_cast<int32_t>(static_cast<uint32_t>(head[2]) >> 16);
  const int32_t len = trimmed(name);
  if (counter < 1 || counter > m || value < 0 || value > 0xFFFF) {
    // The reservation has no entry for it, or no halfword holds its position.
    int32_t a = 0, b = 0, c = 0;
    char what[60], sname[13];
    dt_rptnum(kLayerMsg, a, b, sname, what, 60, c);
    const int32_t n = trimmed(what);
    if (len > 0 && n + 1 + len <= 60)
      std::memcpy(what + n + 1, name, static_cast<std::size_t>(len));
    dt_rptfailed(what, 60, counter > m ? counter : value);
    omitted(status);
    return;
  }
  // Entry: the odd-numbered one in the upper half of its word, the even one in the lower.
  const int32_t k = 3 + (counter - 1) / 2;
  int32_t w = 0;
  // An odd counter writes its whole word and clears the lower half, so it must come before its
  // even partner, which reads the word back and adds to it. Values 7 and 9 for counters 1 and 2
  // give 0x00070000, then 0x00070009.
  if (counter % 2 == 1) {
    w = static_cast<int32_t>(static_cast<uint32_t>(value) << 16);
  } else {
    dt_getwords(t, 1, k - 1, &w);
    w = static_cast<int32_t>((static_cast<uint32_t>(w) & 0xFFFF0000u) |
                             static_cast<uint32_t>(value));
  }
  dt_putwords(t, 1, k - 1, &w);
  state(DT_LAYENTRY) = counter % 2 == 1 ? k : k + 1;
  state(DT_LAYCOUNT) = counter;
  // Name.
  if (len == 0 || starts(name, len, "@MF SET #") || starts(name, len, "@@MF SET #")) return;
  int32_t mode = 2, nw = 0, st = 0;
  int32_t text[kNameWords];
  dt_puttext(mode, katakana() ? 1 : 0, len, name, text, kNameWords, nw, st);
  const int32_t at = state(DT_LAYNAMEPOS);
  // The lead word goes at position at and the text in the nw words after it, so at + nw is the
  // last word used and may equal last. A name that fails leaves its entry in place.
  if (st == -1 || st == -3 || nw < 1 || at + nw > last) {
    no_host_form(name, len);
    omitted(status);
    return;
  }
  // The length counts the lead word too: counter 5 with 2 text words gives 0x00050003.
  const int32_t lead =
      static_cast<int32_t>((static_cast<uint32_t>(counter) << 16) | static_cast<uint32_t>(nw + 1));
  dt_putwords(at, 1, -1, &lead);
  dt_putraw(at, nw, 0, text);
  state(DT_LAYNAMEPOS) = at + nw + 1;
}

// Entries made here share the table, the counter range and the name space with those of
// dt_outlayent.
void dt_outsym(const int32_t& counter, const int32_t& value, const char* name, int32_t& status) {
  dt_outlayent(counter, value, name, status);
}
