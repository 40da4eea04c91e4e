/*
 * Defines the shared message-area words; the start routine zeroes them all before it blanks the
 * text rows.
 */
#include "ui/pending_gi.h"

#include <cstring>

#include "graphics/gica.h"

MSGAREA msgarea;
int32_t MAXCHARS = 100;

void ms_areastart() {
  std::memset(&msgarea, 0, sizeof msgarea);
  for (auto& row : msgarea.rows) {
    for (int k = 0; k < MS_COLS; ++k) row[k] = TX_BLANK;
    row[MS_COLS] = TX_END;
  }
  MAXCHARS = 100;
}
