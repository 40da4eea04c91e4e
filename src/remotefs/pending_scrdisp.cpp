/*
 * Keeps the latest line only; a null line is stored as empty text.
 */
#include "remotefs/pending_scrdisp.h"

std::string scr_lastcommand;

int32_t ScrDispatch(std::FILE*, const char* line) {
  scr_lastcommand = line != nullptr ? line : "";
  return 0;
}
