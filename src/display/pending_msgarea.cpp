/*
 * Keeps the message-area words as plain state: calls are logged in order, two geometry words are
 * read on request, and dp_msgstart clears log, stack and pop-up number together.
 */
#include "display/pending_msgarea.h"

#include "graphics/giscreen.h"

std::vector<std::pair<int32_t, int32_t>> dp_msgarealog;
DP_AREASTACK dp_areastack;
int32_t dp_popuparea = 0;

void dp_msgarea(const int32_t& line, const int32_t& format) {
  dp_msgarealog.emplace_back(line, format);
}

void dp_qgeowd1(float& a, float& b) {
  a = scr_word(12);
  b = scr_word(13);
}

void dp_msgstart() {
  dp_msgarealog.clear();
  dp_areastack = DP_AREASTACK{};
  dp_popuparea = 0;
}
