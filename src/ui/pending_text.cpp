// pending: see pending_text.h.
#include "ui/pending_text.h"

#include <cstdio>

int32_t tx_strlen(const char* text, int32_t cap) {
  int32_t n = 0;
  while (n < cap && text[n] != '\0') ++n;
  return n;
}

int32_t tx_strlen16(const uint16_t* text) {
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

void tx_index(const uint16_t& c, const uint16_t* text, int32_t& pos) {
  for (int32_t i = 0; text[i] != 0; ++i)
    if (text[i] == c) {
      pos = i + 1;
      return;
    }
  pos = 0;
}

// "ABCDE" with pos 2 and n 2 becomes "ADE". Copying from left to right is needed because source
// and target overlap.
void tx_shiftl(const int32_t& pos, const int32_t& n, uint16_t* text) {
  int32_t len = tx_strlen16(text);
  if (pos < 1 || n < 1 || pos > len) return;
  // Held at the 0 unit, so removing more units than remain just ends the text at pos.
  int32_t from = pos - 1 + n > len ? len : pos - 1 + n;
  int32_t i = pos - 1;
  while (true) {
    text[i] = text[from];
    if (text[from] == 0) break;
    ++i;
    ++from;
  }
}

void lc2uc(const char* text, const int32_t& len, char* out, const int32_t& outlen) {
  for (int32_t i = 0; i < outlen; ++i) {
    // Past len the output is filled with NULs up to outlen.
    char c = i < len ? text[i] : '\0';
    out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

void tx_cmpr(const uint16_t* a, const uint16_t* b, int32_t& result) {
  int32_t i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  result = a[i] == b[i] ? 0 : (a[i] < b[i] ? -1 : 1);
}

// Another mode returns status 1 and leaves out untouched. out needs room for 21 units.
void cs_nat2ucs(const int32_t& mode, const int32_t& /*unused*/, const char* text, uint16_t* out,
                int32_t& status) {
  if (mode != 2) {
    status = 1;
    return;
  }
  int32_t i = 0;
  for (; i < 20 && text[i] != '\0'; ++i) out[i] = static_cast<unsigned char>(text[i]);
  out[i] = 0;
  status = 0;
}

void tx_fmt2txt(const int32_t& v, uint16_t* out) {
  // The longest value, -2147483648, takes 11 characters and a NUL.
  char b[16];
  int n = std::snprintf(b, sizeof b, "%d", v);
  for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(b[i]);
  out[n < 0 ? 0 : n] = 0;
}

// a and b must be separate texts: the first unit copied overwrites b's 0 unit, which would also be
// a's end.
void tx_cat(const uint16_t* a, uint16_t* b) {
  int32_t n = tx_strlen16(b);
  int32_t i = 0;
  for (; a[i] != 0; ++i) b[n + i] = a[i];
  b[n + i] = 0;
}

void tx_catch(const uint16_t& c, uint16_t* text) {
  int32_t n = tx_strlen16(text);
  text[n] = c;
  text[n + 1] = 0;
}
