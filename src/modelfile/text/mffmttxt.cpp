// Message texts with native parameters.
#include "modelfile/text/mffmttxt.h"

#include <cstring>

#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/msgparm.h"

namespace {

// Formats message m with the first ten values as text parameters into text (MP_RESULT + 1).
void format(int32_t m, int32_t n, const char* values, int32_t len, TEXT16* text) {
  const int32_t k = n < 0 ? 0 : n > MP_STAGE ? MP_STAGE : n;
  const int32_t l = len < 0 ? 0 : len;
  for (int32_t i = 0; i < k; ++i) {
    // The field whole (trailing blanks included) up to 256 characters, then a NUL.
    const char* f = values + static_cast<size_t>(i) * static_cast<size_t>(l);
    const int32_t take = l < CV_MAXUNITS ? l : CV_MAXUNITS;
    char work[CV_MAXUNITS + 1];
    std::memcpy(work, f, static_cast<size_t>(take));
    work[take] = '\0';
    TEXT16 u[CV_MAXUNITS + 1];
    u[0] = TX_END;
    int32_t st = 0;
    cs_nat2ucs(3, langwords.native, work, u, st);
    u[CV_MAXUNITS] = TX_END;
    // A parameter slot holds 100 units and its terminator.
    TEXT16* dst = MSGPARM.t[i];
    int32_t j = 0;
    for (; j < MP_TEXTLEN && !u[j].is_end(); ++j) dst[j] = u[j];
    dst[j] = TX_END;
  }
  text[0] = TX_END;
  ms_msgtext(m, 3, k, text);
  text[MP_RESULT] = TX_END;
}

}  // namespace

void mf_fmttxt(const int32_t& m, const int32_t& n, const char* values, TEXT16* result,
               const int32_t& room, const int32_t& /*unused*/, const int32_t& len) {
  // The message is written with its end into room left unfilled.
  TEXT16 text[MP_RESULT + 1];
  format(m, n, values, len, text);
  int32_t j = 0;
  for (; j < room && !text[j].is_end(); ++j) result[j] = text[j];
  result[j < 0 ? 0 : j] = TX_END;
}

void mf_fmttxtv(const int32_t& m, const int32_t& n, const char* values, char* result,
                const int32_t& room, const int32_t& /*unused*/, const int32_t& len) {
  if (room < 1) return;
  // The message and its native form are written with their ends into room left unfilled;
  // the native room holds every unit in its longest form.
  TEXT16 text[MP_RESULT + 1];
  format(m, n, values, len, text);
  char native[MP_RESULT * 4 + 1];
  native[0] = '\0';
  int32_t st = 0;
  uc2nat_text(langwords.native, text, native, st);
  native[MP_RESULT * 4] = '\0';
  const size_t n2 = std::strlen(native);
  const size_t take = n2 < static_cast<size_t>(room - 1) ? n2 : static_cast<size_t>(room - 1);
  std::memcpy(result, native, take);
  result[take] = '\0';
}
