#include "session/setupfile.h"

#include <climits>
#include <initializer_list>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fileunit.h"
#include "base/numtext.h"
#include "graphics/bd_graphics.h"
#include "graphics/gica.h"
#include "phigs/phigs.h"
#include "session/bd_session.h"
#include "session/parseopt.h"

SETUP_VALS setup_vals;

namespace {

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool quote(char c) {
  return c == '\'' || c == '"';
}

}  // namespace

void ut_getenv(const char* name, char* value, const int32_t& capacity, int32_t& status) {
  const char* v = name != nullptr ? std::getenv(name) : nullptr;
  if (v == nullptr) {
    status = 1;
    return;
  }
  const std::size_t n = std::strlen(v);
  if (capacity < 1 || n + 1 > static_cast<std::size_t>(capacity)) {
    status = 2;
    return;
  }
  std::memcpy(value, v, n + 1);
  status = 0;
}

void ut_setparse(const int32_t& mode, std::string_view line, const int32_t& kmax,
                 const int32_t& vmax, int32_t& klen, char* keyword, int32_t& vlen, char* value,
                 int32_t& status) {
  klen = 0;
  vlen = 0;
  if (kmax < 1 || vmax < 1) {
    status = SP_BADMAX;
    return;
  }
  std::memset(keyword, ' ', static_cast<std::size_t>(kmax));
  std::memset(value, ' ', static_cast<std::size_t>(vmax));
  if (line.find_first_not_of(' ') == std::string_view::npos) {
    status = SP_BLANK;
    return;
  }
  // The last "#" starts the comment; the blanks before it go with it.
  std::string_view s = line;
  const std::size_t hash = s.rfind('#');
  if (hash != std::string_view::npos) s = s.substr(0, hash);
  std::size_t end = s.find_last_not_of(' ');
  if (end == std::string_view::npos) {
    status = hash != std::string_view::npos ? SP_COMMENT : SP_NOKEY;
    return;
  }
  s = s.substr(0, end + 1);
  std::size_t i = s.find_first_not_of(' ');
  if (s[i] == '=') {
    status = SP_NOKEY;
    return;
  }
  std::string key;
  if (quote(s[i])) {
    const char q = s[i];
    const std::size_t close = s.find(q, i + 1);
    if (close == std::string_view::npos) {
      status = SP_QUOTE;
      return;
    }
    key.assign(s.substr(i + 1, close - i - 1));
    if (key.find('=') != std::string::npos) {
      status = SP_QUOTE;
      return;
    }
    i = close + 1;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size() || s[i] != '=') {
      status = SP_QUOTE;
      return;
    }
  } else {
    while (i < s.size() && s[i] != '=') {
      if (quote(s[i])) {
        status = SP_QUOTE;
        return;
      }
      if (s[i] != ' ') key += s[i];
      ++i;
    }
    if (i >= s.size()) {
      status = SP_NOEQUALS;
      return;
    }
  }
  if (key.find_first_not_of(' ') == std::string::npos) {
    status = SP_NOKEY;
    return;
  }
  if (key.size() > static_cast<std::size_t>(kmax)) {
    status = SP_LONGKEY;
    return;
  }
  ++i;  // past "="
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size()) {
    status = SP_NOVALUE;
    return;
  }
  std::string_view val = s.substr(i);
  if (quote(val[0])) {
    const std::size_t close = val.find(val[0], 1);
    if (close == std::string_view::npos || close != val.size() - 1) {
      status = SP_QUOTE;
      return;
    }
    val = val.substr(1, close - 1);
  }
  if (val.size() > static_cast<std::size_t>(vmax)) {
    status = SP_LONGVALUE;
    return;
  }
  for (std::size_t k = 0; k < key.size(); ++k) keyword[k] = upper(key[k]);
  for (std::size_t k = 0; k < val.size(); ++k) value[k] = mode == 2 ? val[k] : upper(val[k]);
  klen = static_cast<int32_t>(key.size());
  vlen = static_cast<int32_t>(val.size());
  status = SP_OK;
}

namespace {

// The first item of the value as an expression; 0 when it is none.
double factor_value(std::string_view v) {
  int32_t count = 0;
  double values[1] = {0.0};
  ini_parseopt(static_cast<int32_t>(v.size()), v.data(), 1, count, values);
  return values[0];
}

void set_factor(float& f, std::string_view v, double lo, double hi) {
  const double x = factor_value(v);
  if (x >= lo && x <= hi) f = static_cast<float>(x);
}

int32_t choose(std::string_view v, std::initializer_list<std::string_view> words, int32_t first) {
  int32_t code = first;
  for (std::string_view w : words) {
    if (v == w) return code;
    ++code;
  }
  return 1;
}

}  // namespace

void pf_setupkey(std::string_view k, std::string_view v) {
  SETUP_VALS& s = setup_vals;
  if (k == "PICK_APERTURE") {
    int32_t n = 0;
    ut_dig2int(static_cast<int32_t>(v.size()), v.data(), n);
    if (n >= 1 && n <= 32) s.aperture = n;
  } else if (k == "PAN_DIAL_FACTOR") {
    set_factor(s.pandial, v, 0.0, 1.0);
  } else if (k == "ZOOM_DIAL_FACTOR") {
    set_factor(s.zoomdial, v, 1.0, 100.0);
  } else if (k == "ROTATE_DIAL_FACTOR") {
    set_factor(s.rotdial, v, 0.0, 360.0);
  } else if (k == "PAN_KEY_FACTOR") {
    set_factor(s.pankey, v, 0.0, 1.0);
  } else if (k == "ZOOM_KEY_FACTOR") {
    set_factor(s.zoomkey, v, 1.0, 100.0);
  } else if (k == "ROTATE_KEY_FACTOR") {
    set_factor(s.rotkey, v, 0.0, 360.0);
  } else if (k == "CURSOR_TYPE") {
    s.cursor = choose(v, {"CROSSHAIR", "POINTER", "SIMPLE_TRACKING_CROSS", "DOWNWARD_ARROW"}, 2);
  } else if (k == "PRESELECT_HIGHLIGHT") {
    s.preselect = v == "ON" ? 2 : 1;
  } else if (k == "INDICATE_SNAP") {
    s.snap = v == "ON" ? 2 : 1;
  } else if (k == "LINE_ON_LINE") {
    s.lineonline = v == "ON" ? 1 : 0;
  } else if (k == "SELECT_TRIGGER") {
    s.trigger = v == "UP" ? 2 : 1;
  } else if (k == "BUTTON_4") {
    s.button4 = choose(v, {"FK_BOX", "WINDOW_MOVE", "WINDOW_REFRESH"}, 2);
  }
}

void pf_setupapply() {
  SETUP_VALS& s = setup_vals;
  s.ap_aperture = s.aperture;
  s.ap_dial[0] = s.pandial;
  s.ap_dial[1] = s.zoomdial;
  s.ap_dial[2] = s.rotdial;
  s.ap_key[0] = s.pankey;
  s.ap_key[1] = s.zoomkey;
  s.ap_key[2] = s.rotkey;
  s.ap_cursor = s.cursor;
  s.ap_preselect = s.preselect;
  s.ap_trigger = s.trigger;
  s.ap_button4 = s.button4;
  s.ap_lineonline = s.lineonline;
  s.ap_snap = s.snap;
}

void pf_setupfile() {
  int32_t status = 0;
  gi_setsetup(&setup_vals, status);

  // The whole value of HOME names the directory: a path cut to a field would open
  // another file. HOME unset, empty or too long for a path reads nothing.
  static constexpr char kName[] = "/ZLD_SETUP";
  char home[PATH_MAX];
  ut_getenv("HOME", home, static_cast<int32_t>(sizeof home - (sizeof kName - 1)), status);
  std::size_t n = status == 0 ? std::strlen(home) : 0;
  while (n > 0 && home[n - 1] == ' ') --n;
  if (status == 0 && n > 0) {
    std::memcpy(home + n, kName, sizeof kName);
    int32_t unit = FU_NOFILE, mode = 1, perm = 0;
    if (filopn(home, &unit, &mode, &perm) == 0) {
      char line[SP_LINEMAX];
      char key[SP_KEYMAX], value[SP_VALMAX];
      while (true) {
        int32_t len = 0, rs = 0;
        std::memset(line, ' ', sizeof line);
        sys_rdrec(unit, line, len, 1, rs, 3, SP_LINEMAX);
        // A line longer than its field is malformed: skipped, and reading goes on.
        if (rs == REC_TOOLONG) continue;
        if (rs != 0) break;
        int32_t klen = 0, vlen = 0, ps = 0;
        ut_setparse(1, std::string_view(line, static_cast<std::size_t>(len)), SP_KEYMAX,
                    SP_VALMAX, klen, key, vlen, value, ps);
        if (ps == SP_OK)
          pf_setupkey(std::string_view(key, static_cast<std::size_t>(klen)),
                      std::string_view(value, static_cast<std::size_t>(vlen)));
      }
      sys_close(unit);
    }
  }
  pf_setupapply();
  if (setup_vals.lineonline > 0 && phstat.curtype != 2) {
    setup_vals.lolword = setup_vals.lineonline;
    const int32_t wk = phstat.openwk, hlhsr = 1;
    pshrm(&wk, &hlhsr);
  }
}

void bd_setup() {
  SETUP_VALS s{};
  s.aperture = 11;
  s.cursor = 3;
  s.preselect = 1;
  s.trigger = 1;
  s.button4 = 3;
  s.lineonline = 0;
  s.lolword = 0;
  s.dspattr = 7;
  s.pandial = 0.5f;
  s.zoomdial = 4.0f;
  s.rotdial = 180.0f;
  s.pankey = 0.125f;
  s.zoomkey = 1.25f;
  s.rotkey = 10.0f;
  s.snap = 1;
  setup_vals = s;
  pf_setupapply();
}
