// The angle key-in of the geometry task.
#include "tasks/edangle.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "calc/calc.h"
#include "session/evstate.h"
#include "ui/angfmt.h"
#include "ui/cstab.h"
#include "ui/cvtext.h"
#include "ui/text16.h"

namespace {

constexpr double kTurnSeconds = 1296000.0;

// The key-in as native text: a text in the 16-bit code set is converted first.
std::size_t keyed_text(char* out, std::size_t room) {
  const int32_t len = ev_state.txtlen < 0 ? 0 : ev_state.txtlen > 514 ? 514 : ev_state.txtlen;
  if (ev_state.txtcset == CS_UCS2) {
    TEXT16 units[258];
    const int32_t n = len / 2;
    for (int32_t k = 0; k < n; ++k)
      units[k] =
          TEXT16::of(static_cast<uint16_t>((static_cast<uint8_t>(ev_state.text[2 * k]) << 8) |
                                           static_cast<uint8_t>(ev_state.text[2 * k + 1])));
    units[n] = TX_END;
    int32_t st = 0;
    out[0] = '\0';
    uc2nat_text(0, units, out, st);
    out[room - 1] = '\0';
    return std::strlen(out);
  }
  std::memcpy(out, ev_state.text, static_cast<std::size_t>(len));
  out[len] = '\0';
  return static_cast<std::size_t>(len);
}

// The sign of the key-in: the first value that is not 0 gives it; before that, a "-" or
// "+" in the field of a zero value (blanks and zeros skipped) gives it and ends the search.
double sign_of(const char* text, std::size_t len, const double* v, int32_t count) {
  double s = 1.0;
  std::size_t pos = 0;
  for (int32_t k = 0; k < 3; ++k) {
    const double value = k < count ? v[k] : 0.0;
    if (value != 0.0) return value < 0.0 ? -1.0 : 1.0;
    bool next_field = false;
    while (pos < len && !next_field) {
      const char c = text[pos++];
      if (c == ' ' || c == '0') continue;
      if (c == ',') {
        next_field = true;
        continue;
      }
      if (c == '-') return -1.0;
      if (c == '+') return 1.0;
      return s;
    }
    if (!next_field) return s;
  }
  return s;
}

}  // namespace

void ed_numentry(double& radians, double& degrees, int32_t* dms) {
  if (ev_state.state != 3) {
    radians = degrees = -9999.0;
    dms[0] = dms[1] = dms[2] = 9999;
    return;
  }
  char text[1030];
  const std::size_t len = keyed_text(text, sizeof text);
  double v[3] = {0.0, 0.0, 0.0};
  int32_t count = 0, st = 0;
  calc_eval(static_cast<int32_t>(len), text, 3, 0, count, v, nullptr, nullptr, st);
  if (count < 0) count = 0;
  if (count > 3) count = 3;
  for (int32_t k = count; k < 3; ++k) v[k] = 0.0;
  const double s = sign_of(text, len, v, count);
  const double seconds = (std::fabs(v[0]) * 60.0 + std::fabs(v[1])) * 60.0 + std::fabs(v[2]);
  radians = s * seconds * 2.0 * std::numbers::pi / kTurnSeconds;
  ut_angconv(1, radians, degrees, dms);
}
