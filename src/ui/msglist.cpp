/*
 * Keeps up to ten 16-bit texts in one global list, then joins the stored copies into a single tail
 * string and hands it with the message number to the message area. Each call empties the list
 * first, so it holds the last call's texts.
 */
#include "ui/msglist.h"

#include <cstring>

#include "ui/msgarea.h"

MSGLIST msglist;

void ml_start() {
  std::memset(&msglist, 0, sizeof msglist);
}

void ml_list10a(const int32_t& n, const int32_t& length, const int32_t& count, const TEXT16* text) {
  ml_start();
  msglist.message = n;
  const int32_t units = length > 0 ? length / 2 : 0;
  const int32_t c = text == nullptr || count < 0 ? 0 : count > ML_ITEMS ? ML_ITEMS : count;
  for (int32_t i = 0; i < c; ++i) {
    // length is in bytes but steps are in units: length 24 puts text 2 at unit 24.
    const TEXT16* from = text + static_cast<std::ptrdiff_t>(i) * units;
    int32_t k = 0;
    while (k < units && k < ML_UNITS - 1 && !from[k].is_end()) {
      msglist.items[i][k] = from[k];
      ++k;
    }
    msglist.items[i][k] = TX_END;
  }
  msglist.count = c;
  // The message is shown with its texts after it, a blank before each.
  TEXT16 tail[ML_ITEMS * ML_UNITS + 1];
  // The room is exact: ten items of one blank and 100 units, then the 0 unit, make 1011.
  int32_t t = 0;
  for (int32_t i = 0; i < c; ++i) {
    if (msglist.items[i][0].is_end()) continue;
    tail[t++] = TX_BLANK;
    for (int32_t k = 0; !msglist.items[i][k].is_end(); ++k) tail[t++] = msglist.items[i][k];
  }
  tail[t] = TX_END;
  try {
    ms_displaytail(n, tail);
  } catch (...) {
  }
}
