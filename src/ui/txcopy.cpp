/*
 * Measures, copies, joins, edits and compares texts in buffers owned by the caller, without
 * allocating or checking room. Functions that scan a text need its 0 unit and run on without one.
 * Positions are 1-based outside and shifted to array indexes inside, which leaves 0 free to mean
 * "not found".
 */
#include "ui/txcopy.h"

#include <cstring>

namespace {
int32_t length(const TEXT16* text) {
  int32_t n = 0;
  while (!text[n].is_end()) ++n;
  return n;
}
}  // namespace

void tx_len(const TEXT16* text, int32_t& n) {
  n = length(text);
}

void tx_bytes(const TEXT16* text, int32_t& n) {
  n = 2 * length(text);
}

void tx_lentrim(const TEXT16* text, int32_t& n) {
  n = 0;
  for (int32_t i = 0; !text[i].is_end(); ++i)
    if (!(text[i] == TX_BLANK)) n = i + 1;
}

int32_t tx_copyn(const int32_t& n, const TEXT16* src, TEXT16* dst) {
  if (n > 0) std::memmove(dst, src, sizeof(TEXT16) * static_cast<std::size_t>(n));
  dst[n > 0 ? n : 0] = TX_END;
  return n;
}

int32_t tx_cat(const TEXT16* src, TEXT16* dst) {
  int32_t n = length(dst);
  int32_t k = length(src);
  // Both lengths are taken before dst changes and memmove allows overlap, so a text can be
  // appended to itself.
  std::memmove(dst + n, src, sizeof(TEXT16) * static_cast<std::size_t>(k));
  dst[n + k] = TX_END;
  return n + k;
}

void tx_catch(const TEXT16& unit, TEXT16* text) {
  int32_t n = length(text);
  text[n] = unit;
  text[n + 1] = TX_END;
}

void tx_put(const TEXT16* src, const int32_t& pos, const int32_t& n, TEXT16* dst) {
  if (pos < 1 || n < 1) return;
  std::memmove(dst + (pos - 1), src, sizeof(TEXT16) * static_cast<std::size_t>(n));
}

// A range that covers the old terminator leaves the text open until the caller writes a new one,
// as tx_just does.
void tx_fill(const TEXT16& unit, const int32_t& pos, const int32_t& n, TEXT16* dst) {
  if (pos < 1) return;
  for (int32_t i = 0; i < n; ++i) dst[pos - 1 + i] = unit;
}

void tx_shiftl(const int32_t& pos, const int32_t& n, TEXT16* text) {
  int32_t len = length(text);
  if (pos < 1 || n < 1 || pos - 1 + n > len) return;
  // The extra 1 carries the terminator along: removing 2 units at position 2 of ABCDE moves D, E
  // and the end unit, giving ADE.
  std::memmove(text + (pos - 1), text + (pos - 1 + n),
               sizeof(TEXT16) * static_cast<std::size_t>(len - (pos - 1 + n) + 1));
}

void tx_index(const TEXT16& unit, const TEXT16* text, int32_t& pos) {
  pos = 0;
  for (int32_t i = 0; !text[i].is_end(); ++i)
    if (text[i] == unit) {
      pos = i + 1;
      return;
    }
}

void tx_span(const TEXT16& unit, const TEXT16* text, int32_t& pos) {
  pos = 0;
  for (int32_t i = 0; !text[i].is_end(); ++i)
    if (!(text[i] == unit)) {
      pos = i + 1;
      return;
    }
}

int32_t tx_cmp(const TEXT16* a, const TEXT16* b) {
  for (int32_t i = 0;; ++i) {
    uint16_t x = a[i].value(), y = b[i].value();
    // The end unit has the lowest value, so a shorter text sorts before its extensions: AB against
    // ABC gives -1.
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

void tx_cmpr(const TEXT16* a, const TEXT16* b, int32_t& result) {
  result = tx_cmp(a, b);
}
