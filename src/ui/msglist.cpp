#include "ui/msglist.h"

#include <cstring>

#include "tavrin.h"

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
    const TEXT16* from = text + static_cast<std::ptrdiff_t>(i) * units;
    int32_t k = 0;
    while (k < units && k < ML_UNITS - 1 && !from[k].is_end()) {
      msglist.items[i][k] = from[k];
      ++k;
    }
    msglist.items[i][k] = TX_END;
  }
  msglist.count = c;
  int32_t number = n;
  pcmsg(&number);
}
