#include "session/evrec.h"

#include "fiber/fiber.h"

EV_REC ev_rec;
uint32_t ev_recseq = 0;
EV_FIBERBLK* ev_fiberblk = nullptr;

void ev_recstart() {
  ev_rec = EV_REC{};
  ev_recseq = 0;
  ev_fiberblk = nullptr;
}

void ev_tohost() {
  if (ev_fiberblk != nullptr && ev_fiberblk->host != nullptr) SwitchToFiber(ev_fiberblk->host);
}

extern "C" TAVRIN_API int32_t SetZelanEvent(uint32_t type, const int32_t* data) {
  if (type > 18) return -1;
  // The session is over: the engine fiber has switched to the host for the last time.
  if (ev_fiberblk != nullptr && ev_fiberblk->state == 3) return -1;
  const int32_t t = static_cast<int32_t>(type);
  if (t != 0 && data == nullptr) return -1;  // a payload type without its payload
  ev_rec.type = t;
  if (t != 0) ++ev_recseq;
  switch (t) {
    case 0:
      break;
    case 13:
    case 15:
    case 16:
      ev_rec.data1 = data[0];
      break;
    case 14:
      ev_rec.text = reinterpret_cast<const char*>(data);
      break;
    default:
      ev_rec.data1 = data[0];
      ev_rec.data2 = data[1];
      break;
  }
  if (ev_fiberblk == nullptr || ev_fiberblk->state == 0) return 0;
  if (t == 0) return 0;
  ev_fiberblk->state = t == 18 && ev_rec.data1 == 102 ? 1 : 2;
  if (ev_fiberblk->engine != nullptr) SwitchToFiber(ev_fiberblk->engine);
  return 0;
}

EV_REC* ev_getrec() {
  return ev_rec.type != 0 ? &ev_rec : nullptr;
}

void ev_getcmd(int32_t& code) {
  code = ev_rec.type == 18 ? ev_rec.data1 : 0;
}

void ev_gethostval(int32_t& value) {
  value = ev_rec.type == 18 && ev_rec.data1 == 121 ? ev_rec.data2 : 0;
}

void ev_clear() {
  SetZelanEvent(0, nullptr);
}
