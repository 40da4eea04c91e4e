#include "session/pending_pnev.h"

#include <cstring>

#include "graphics/gica.h"

INEVENT ev_event;
INRESULT ev_result;
std::deque<INEVENT> ev_script;
std::vector<TEXT16> ev_keybuf;
std::vector<TEXT16> ev_echo;

void ev_catstr(const int32_t& length, const TEXT16* text) {
  for (int32_t k = 0; k < length && text != nullptr && !text[k].is_end(); ++k)
    ev_keybuf.push_back(text[k]);
}

void ev_fmtprompt(const int32_t& length, const TEXT16* text, const int32_t&) {
  ev_echo.clear();
  for (int32_t k = 0; k < length && text != nullptr && !text[k].is_end(); ++k)
    ev_echo.push_back(text[k]);
}

void ev_waitcls(void*, const int32_t&) {
  if (ev_script.empty()) {
    std::memset(&ev_event, 0, sizeof ev_event);
    ev_event.cls = 4;
    ev_event.device = 2;
    return;
  }
  ev_event = ev_script.front();
  ev_script.pop_front();
}

void ev_pnclear() {
  std::memset(&ev_event, 0, sizeof ev_event);
  std::memset(&ev_result, 0, sizeof ev_result);
  ev_script.clear();
  ev_keybuf.clear();
  ev_echo.clear();
}

void ev_pnstart() {
  ev_pnclear();
}
