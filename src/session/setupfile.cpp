/*
 * Turns keyword = value lines into the settings of setup_vals. pf_setupfile finds the file through
 * HOME, ut_setupread splits its lines with ut_setparse, and pf_setupkey stores what it accepts in
 * the working fields. pf_setupapply then copies these to the ap_ fields, so a change to a working
 * field shows there only after that call. bd_setup supplies the start values and must run before
 * the file is read, because it overwrites the whole structure. Malformed lines are dropped without
 * a message.
 */
#include "session/setupfile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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

// Upper case through the 26-letter alphabet only.
struct UpperTable {
  char t[256];
  constexpr UpperTable() : t() {
    for (int c = 0; c < 256; ++c)
      t[c] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  }
};
constexpr UpperTable kUpper;

char upper(char c) {
  return kUpper.t[static_cast<unsigned char>(c)];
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
  // Tested before the fills, since a negative size would turn into a huge one in the cast.
  if (kmax < 1 || vmax < 1) {
    status = SP_BADMAX;
    return;
  }
  std::memset(keyword, ' ', static_cast<std::size_t>(kmax));
  std::memset(value, ' ', static_cast<std::size_t>(vmax));
  const char* p = line.data();
  std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  if (i == n) {
    status = SP_BLANK;
    return;
  }
  // The last "#" starts the comment; the blanks before it go with it.
  const void* hash = memrchr(p + i, '#', n - i);
  const bool comment = hash != nullptr;
  if (comment) n = static_cast<std::size_t>(static_cast<const char*>(hash) - p);
  while (n > i && p[n - 1] == ' ') --n;
  if (n == i) {
    status = comment ? SP_COMMENT : SP_NOKEY;
    return;
  }
  if (p[i] == '=') {
    status = SP_NOKEY;
    return;
  }
  // The keyword is gathered into its field as far as it fits, and counted whole.
  std::size_t kn = 0;
  // A quoted keyword may hold blanks, so its length alone does not show that it is empty: one
  // quoted blank counts 1 and is still refused with SP_NOKEY.
  bool nonblank = false;
  // Counting goes on past the field, so 35 characters with kmax 30 store 30 but leave kn at 35,
  // which gives SP_LONGKEY below.
  auto take = [&](char c) {
    if (kn < static_cast<std::size_t>(kmax)) keyword[kn] = upper(c);
    ++kn;
    if (c != ' ') nonblank = true;
  };
  if (quote(p[i])) {
    const char q = p[i++];
    while (i < n && p[i] != q) {
      if (p[i] == '=') {
        status = SP_QUOTE;
        return;
      }
      take(p[i++]);
    }
    if (i >= n) {
      status = SP_QUOTE;
      return;
    }
    ++i;
    while (i < n && p[i] == ' ') ++i;
    if (i >= n || p[i] != '=') {
      status = SP_QUOTE;
      return;
    }
  } else {
    // Without quotes the blanks are dropped wherever they stand: PAN KEY = 1 gives PANKEY. With no
    // "=" the scan runs to the end of the line, unless a quote stops it, and ends in SP_NOEQUALS.
    const void* eq = std::memchr(p + i, '=', n - i);
    const std::size_t e =
        eq != nullptr ? static_cast<std::size_t>(static_cast<const char*>(eq) - p) : n;
    for (; i < e; ++i) {
      const char c = p[i];
      if (c == ' ') continue;
      if (quote(c)) {
        status = SP_QUOTE;
        return;
      }
      if (kn < static_cast<std::size_t>(kmax)) keyword[kn] = upper(c);
      ++kn;
      nonblank = true;
    }
    if (i >= n) {
      status = SP_NOEQUALS;
      return;
    }
  }
  // By now the field may hold part of a keyword, so it is blanked again; value has not been
  // written yet.
  auto fail = [&](int32_t st) {
    std::memset(keyword, ' ', static_cast<std::size_t>(kmax));
    status = st;
  };
  if (!nonblank) return fail(SP_NOKEY);
  if (kn > static_cast<std::size_t>(kmax)) return fail(SP_LONGKEY);
  ++i;  // past "="
  while (i < n && p[i] == ' ') ++i;
  if (i >= n) return fail(SP_NOVALUE);
  std::size_t vb = i, ve = n;
  if (quote(p[vb])) {
    const char q = p[vb];
    const void* c = std::memchr(p + vb + 1, q, n - vb - 1);
    const std::size_t close =
        c != nullptr ? static_cast<std::size_t>(static_cast<const char*>(c) - p) : n;
    // The first matching quote must be the line's last character: "A"B and a lone quote fail,
    // while two quotes with nothing between them give an empty value with status SP_OK.
    if (close != n - 1) return fail(SP_QUOTE);
    ++vb;
    ve = close;
  }
  if (ve - vb > static_cast<std::size_t>(vmax)) return fail(SP_LONGVALUE);
  if (mode == 2)
    std::memcpy(value, p + vb, ve - vb);
  else
    for (std::size_t k = vb; k < ve; ++k) value[k - vb] = upper(p[k]);
  klen = static_cast<int32_t>(kn);
  vlen = static_cast<int32_t>(ve - vb);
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

// Both limits are allowed. A value outside them leaves f alone: with limits 1 and 100, 150 keeps
// the earlier factor.
void set_factor(float& f, std::string_view v, double lo, double hi) {
  const double x = factor_value(v);
  if (x >= lo && x <= hi) f = static_cast<float>(x);
}

// The code is first plus the position in words, so the order of the list is part of the meaning:
// POINTER, second in a list that starts at 2, gives 3. An unknown word gives 1, a code that no
// listed word can get while first is 2.
int32_t choose(std::string_view v, std::initializer_list<std::string_view> words, int32_t first) {
  int32_t code = first;
  for (std::string_view w : words) {
    if (v == w) return code;
    ++code;
  }
  return 1;
}

}  // namespace

// The comparisons are exact and need the upper-cased text of ut_setparse mode 1. When a keyword is
// repeated, the last accepted line wins.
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
    // This switch is kept as 1 and 0, unlike the 2 and 1 of its neighbours; any word but ON means
    // off.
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

void ut_setupread(const char* path, void (*take)(std::string_view, std::string_view)) {
  int32_t unit = FU_NOFILE, mode = 1, perm = 0;
  if (path == nullptr || take == nullptr || filopn(path, &unit, &mode, &perm) != 0) return;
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
    ut_setparse(1, std::string_view(line, static_cast<std::size_t>(len)), SP_KEYMAX, SP_VALMAX,
                klen, key, vlen, value, ps);
    // The views point into buffers that the next line overwrites, so take must copy what it wants
    // to keep.
    if (ps == SP_OK)
      take(std::string_view(key, static_cast<std::size_t>(klen)),
           std::string_view(value, static_cast<std::size_t>(vlen)));
  }
  sys_close(unit);
}

void pf_setupfile() {
  int32_t status = 0;
  gi_setsetup(&setup_vals, status);

  // The whole value of HOME names the directory: a path cut to a field would open
  // another file. HOME unset, empty or too long for a path reads nothing.
  static constexpr char kName[] = "/ZLD_SETUP";
  char home[PATH_MAX];
  // The room for the file name is taken off first: with a PATH_MAX of 4096, HOME may have 4085
  // characters, and the 11 bytes of kName with its NUL then just fit.
  ut_getenv("HOME", home, static_cast<int32_t>(sizeof home - (sizeof kName - 1)), status);
  std::size_t n = status == 0 ? std::strlen(home) : 0;
  while (n > 0 && home[n - 1] == ' ') --n;
  if (status == 0 && n > 0) {
    std::memcpy(home + n, kName, sizeof kName);
    ut_setupread(home, pf_setupkey);
  }
  pf_setupapply();
  // Comes after the file, which may have turned the setting on; with the setting off, lolword and
  // the HLHSR mode are left as they are.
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
  s.refmodel = 1;
  s.hiddenline = 0;
  // The copy also zeroes the ap_ fields, so pf_setupapply must follow.
  setup_vals = s;
  pf_setupapply();
}
