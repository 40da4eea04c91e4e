#include "session/pending_msgin.h"

#include "ui/msgarea.h"
#include "ui/msgparm.h"

std::deque<int32_t> ev_scripted;
std::string ev_lastmask;
int32_t ev_dragecho = 0;
int32_t ev_echooffcalls = 0;
std::vector<std::pair<int32_t, int32_t>> ev_setvwreplog;

void ev_reqinput(const char* mask, int32_t& iclass, const int32_t& masklen) {
  const int32_t n = masklen < 0 ? 0 : masklen > 10 ? 10 : masklen;
  ev_lastmask.assign(mask != nullptr ? mask : "", mask != nullptr ? static_cast<size_t>(n) : 0);
  iclass = 0;
  if (ev_scripted.empty()) return;
  iclass = ev_scripted.front();
  ev_scripted.pop_front();
}

void ev_echooff() {
  ++ev_echooffcalls;
}

void ev_setvwrep(const int32_t& on, const int32_t& area) {
  ev_setvwreplog.emplace_back(on, area);
}

void ev_msgstart() {
  MSGPARM = MSGPARM_AREA{};
  for (int k = 0; k < 3; ++k) {
    msgarea.fmt[k] = 0;
    msgarea.ifield[k] = 0;
    msgarea.modified[k] = 0;
  }
  ev_scripted.clear();
  ev_lastmask.clear();
  ev_dragecho = 0;
  ev_echooffcalls = 0;
  ev_setvwreplog.clear();
}
