/*
 * Runs a panel for the desk calculator: ed_companel opens it or shows it again, and ed_cpevent
 * then answers each event on one of its items. The record cpanel is the state they share, and it
 * carries two modes from one event to the next: a variable row waiting for a value, and copying to
 * the command line. An event passes up to three steps in order (waiting row, copy mode, action by
 * item), and a step that consumes it keeps the later ones from acting. Variables, equations and
 * the angle mode stay in the calculator, so the panel is filled from there when it opens.
 */
#include "tasks/geometry/edcpanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "calc/calc.h"
#include "graphics/wm.h"
#include "session/evinput.h"
#include "session/evreq.h"
#include "session/popup.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "ui/pndraw.h"
#include "ui/pnpanel.h"
#include "ui/pnrec.h"

CPANEL cpanel;

namespace {

// Item numbers are a base plus a number counted from 1, so each base lies one below its first
// item: variable 1 has its name in item 1000 and its value in 2000. Names, values and equations
// are numbered through both pages. Rows and evaluation items count positions on the visible page,
// so the page must be added to them.
constexpr int32_t kVars = 20;
constexpr int32_t kEqns = 6;
constexpr int32_t kEqnLen = 80;
constexpr int32_t kPopHidden = 10003006;
constexpr int32_t kItemName = 999, kItemRow = 1499, kItemValue = 1999, kItemEqn = 2999,
                  kItemEval = 3499, kItemMsg = 9000;
constexpr int32_t kChoice = 5000, kClear = 5001, kCopy = 5002, kAngle = 5100, kVarPrev = 5200,
                  kVarNext = 5201, kEqPrev = 5202, kEqNext = 5203;
constexpr int32_t kMsgFirst = 50, kMsgLast = 51, kMsgRow = 52, kMsgResult = 99;

// Native text into a parameter item.
void set_text(int32_t item, const char* native, int32_t length) {
  // The text need not end with a NUL, since only length bytes are copied and the end is set here.
  // Anything beyond 80 characters is cut off.
  char buf[kEqnLen + 2];
  const int32_t n = std::clamp(length, 0, kEqnLen);
  std::memcpy(buf, native, static_cast<std::size_t>(n));
  buf[n] = '\0';
  TEXT16 t[CV_MAXUNITS + 1];
  // Set before the conversion, so that a conversion that writes nothing leaves an empty text and
  // the count below stops at 0.
  t[0] = TX_END;
  int32_t cs = 0;
  cs_nat2ucs(2, 0, buf, t, cs);
  int32_t len = 0;
  while (len < CV_MAXUNITS && !t[len].is_end()) ++len;
  int32_t st = 0;
  pn_settext(cpanel.panel, item, len, t, st);
}

void show_value(int32_t n, double v) {
  char t[40];
  ed_numfmt(v, 'D', 16, t);
  set_text(kItemValue + n, t, static_cast<int32_t>(std::strlen(t)));
}

// The name of variable n (zero-terminated) and its value.
void var_of(int32_t n, char* name, double& value) {
  char names[CALC_VARNAME + 1] = {};
  int32_t len = 0, st = 0;
  value = 0.0;
  calc_varlist(n, 1, names, &len, &value, st);
  len = std::clamp(len, 0, CALC_VARNAME);
  std::memcpy(name, names, static_cast<std::size_t>(len));
  name[len] = '\0';
}

// The typed text in upper case, at most 80 characters.
std::string typed_upper() {
  char raw[kEqnLen + 1];
  int32_t len = 0;
  ev_getkeytext(len, raw, kEqnLen);
  char up[kEqnLen + 1] = {};
  // The reported length is limited before it is used, since raw holds no more than 80 characters.
  int32_t n = std::clamp(len, 0, kEqnLen);
  if (n > 0) lc2uc(raw, &n, up);
  return std::string(up, static_cast<std::size_t>(std::clamp(n, 0, kEqnLen)));
}

// Evaluates a text: its value and the calculator's message code (0 none) and text.
struct Eval {
  double value = 0.0;
  int32_t code = 0;
  char text[kEqnLen + 1] = {};
};
Eval evaluate(const std::string& s) {
  Eval e;
  int32_t count = 0, codes[1] = {0}, st = 0;
  char texts[kEqnLen + 1] = {};
  const int32_t len = static_cast<int32_t>(std::min<std::size_t>(s.size(), kEqnLen));
  calc_eval(len, s.data(), 1, kEqnLen, count, &e.value, codes, texts, st);
  e.code = codes[0];
  // Only 80 bytes are copied into the zeroed text, so its last byte stays a NUL.
  std::memcpy(e.text, texts, kEqnLen);
  return e;
}

std::string equation(int32_t q) {
  char t[kEqnLen + 1] = {};
  int32_t len = 0, st = 0;
  calc_eqget(q, t, len, st);
  // An equation that cannot be read comes back empty, just like one that holds nothing but blanks.
  if (st != 0) return {};
  len = std::clamp(len, 0, kEqnLen);
  while (len > 0 && t[len - 1] == ' ') --len;
  return std::string(t, static_cast<std::size_t>(len));
}

// Types text into equation item q: shown, stored, evaluated.
Eval store_equation(int32_t q, const std::string& s) {
  // Showing and storing come before evaluating, so an equation the calculator rejects stays in the
  // panel and can be corrected there.
  set_text(kItemEqn + q, s.data(), static_cast<int32_t>(s.size()));
  int32_t st = 0;
  calc_eqput(q, s.data(), static_cast<int32_t>(s.size()), st);
  return evaluate(s);
}

// Brings a value and an error into the same form, a message code for ed_cpmsg. A value is written
// into item 9099 first and gets code 99; an error keeps the calculator's own code and text.
void show_result(const Eval& e, int32_t& code, const char*& text) {
  if (e.code == 0) {
    char t[40];
    ed_numfmt(e.value, 'D', 16, t);
    set_text(kItemMsg + kMsgResult, t, static_cast<int32_t>(std::strlen(t)));
    code = kMsgResult;
  } else {
    code = e.code;
    text = e.text;
  }
}

// Shows the items of one page of the variables or the equations and hides the others.
void page_items(bool vars, int32_t page, int32_t shown) {
  const int32_t per = vars ? 10 : 3;
  for (int32_t k = 1; k <= per; ++k) {
    // Page 2 of the variables gives 11 to 20, page 2 of the equations 4 to 6. The row and
    // evaluation items belong to both pages and are therefore not switched.
    const int32_t n = (page - 1) * per + k;
    int32_t st = 0;
    if (vars) {
      pn_setstate(cpanel.panel, kItemName + n, shown, st);
      pn_setstate(cpanel.panel, kItemValue + n, shown, st);
    } else {
      pn_setstate(cpanel.panel, kItemEqn + n, shown, st);
    }
  }
}

bool editable(int32_t item) {
  return (item > kItemName && item <= kItemName + kVars) ||
         (item > kItemValue && item <= kItemValue + kVars) ||
         (item > kItemEqn && item <= kItemEqn + kEqns);
}

}  // namespace

void ed_cpanelstart() {
  cpanel = CPANEL{};
  cpanel.eqpage = cpanel.varpage = 1;
  cpanel.place = 1;
}

// Counts the digits before the point, then chooses fixed or exponent form so that the result fills
// exactly width characters. With width 16, 123.456 becomes 123.456000000000 and 1.5e20 becomes
// 1.50000000000D20. A negative value gives up one decimal for its sign.
void ed_numfmt(const double& value, const char& letter, const int32_t& width, char* text) {
  const int32_t w = std::clamp(width, 4, 30);
  const int32_t p = w - 2;
  double v = value;
  // Values too small to leave a digit in the field are shown as zero, and so are infinities and
  // NaN.
  if (!std::isfinite(v) || std::fabs(v) < std::pow(10.0, 1 - w)) v = 0.0;
  int32_t e = -1;
  double t = std::fabs(v);
  // Afterwards e is the power of ten of the first digit, or -1 for values below 1: 123.456 ends
  // with e = 2 and t = 0.123456.
  while (t >= 1.0 && e < 400) {
    t /= 10.0;
    ++e;
  }
  // If rounding to the printed digits carries into a new leading digit, as 999.999... does to
  // 1000, the extra place must be counted now or the text would be one character too long.
  if (std::fabs(v) + 0.5 / std::pow(10.0, p - e - 1) >= std::pow(10.0, e + 1)) ++e;
  char buf[80];
  if (e < p) {
    const int32_t dec = v >= 0.0 ? p - e : p - e - 1;
    // A value from 0 up to 1 is printed one character wider, because its leading zero is removed
    // below: 0.5 is first 0.500000000000000, then .500000000000000 in 16 characters.
    const int32_t fw = v >= 0.0 && v < 1.0 ? w + 1 : w;
    std::snprintf(buf, sizeof buf, "%-*.*f", fw, std::max(dec, 0), v);
    // A value below 1 loses the zero before its point, so that it fits the field.
    std::string s(buf);
    const std::size_t z = s[0] == '-' ? 1 : 0;
    if (static_cast<int32_t>(s.size()) > w && s.compare(z, 2, "0.") == 0) s.erase(z, 1);
    while (static_cast<int32_t>(s.size()) > w && s.back() == ' ') s.pop_back();
    s.resize(static_cast<std::size_t>(w), ' ');
    std::memcpy(text, s.data(), static_cast<std::size_t>(w));
    text[w] = '\0';
    return;
  }
  double m = 10.0 * t;
  // The same carry in the mantissa: one that would round to 10 is printed from t as 1.000..., and
  // e has already been raised for it.
  if (m + 0.5 / std::pow(10.0, p - 1) >= 10.0) m = t;
  if (v < 0.0) m = -m;
  char ex[16];
  std::snprintf(ex, sizeof ex, "%d", e);
  const int32_t k = static_cast<int32_t>(std::strlen(ex));
  // The digit, the point, the letter and the exponent's k characters take k + 3 places, the sign
  // one more; the decimals get the rest.
  const int32_t dec = std::max(v < 0.0 ? w - k - 4 : w - k - 3, 0);
  std::snprintf(buf, sizeof buf, "%*.*f%c%s", std::max(w - k - 1, 1), dec, m, letter, ex);
  std::string s(buf);
  s.resize(static_cast<std::size_t>(w), ' ');
  std::memcpy(text, s.data(), static_cast<std::size_t>(w));
  text[w] = '\0';
}

// Both places keep a height of 0.34 times the width and never exceed half the screen height, so
// they do not overlap. With W = 1000 and H = 800 the panel takes the full width and 340 of height,
// at the bottom or at the top. With H = 600 half the height is too little for that, so the height
// becomes 300 and the width shrinks to about 882.
void ed_cpplace() {
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  qrygeo(&x0, &x1, &y0, &y1);
  const float H = y1 - y0, W = x1 - x0;
  // A screen area without width takes the second branch instead of dividing by zero.
  const float r = W != 0.0f ? 0.5f * H / W : 1.0f;
  if (r < 0.34f) {
    const float pw = 0.5f * H / 0.34f;
    const float a[4] = {x0, y0, x0 + pw, y0 + 0.5f * H};
    const float b[4] = {x0, y0 + 0.5f * H, x0 + pw, y0 + H};
    std::copy(a, a + 4, cpanel.place1);
    std::copy(b, b + 4, cpanel.place2);
  } else {
    const float a[4] = {x0, y0, x1, y0 + 0.34f * W};
    const float b[4] = {x0, y1 - 0.34f * W, x1, y1};
    std::copy(a, a + 4, cpanel.place1);
    std::copy(b, b + 4, cpanel.place2);
  }
  cpanel.pending = 0;
  cpanel.varpage = 1;
  cpanel.eqpage = 1;
  cpanel.place = 1;
}

void ed_cpmsg(const int32_t& code, const char* text, int32_t& status) {
  status = 0;
  int32_t st = 0;
  // At most one message item is visible, so the old one has to go before msgcode is overwritten. A
  // code of 0 or less therefore just clears the message.
  if (cpanel.msgcode != 0) pn_setstate(cpanel.panel, kItemMsg + cpanel.msgcode, 0, st);
  if (code > 0) {
    // These two codes carry a text that changes from case to case, so it is written into the item
    // before the item is shown.
    if ((code == 8 || code == 9) && text != nullptr) {
      char t[kEqnLen + 1] = {};
      std::strncpy(t, text, kEqnLen);
      int32_t n = static_cast<int32_t>(std::strlen(t));
      while (n > 0 && t[n - 1] == ' ') --n;
      set_text(kItemMsg + code, t, n);
    }
    pn_setstate(cpanel.panel, kItemMsg + code, 1, st);
  }
  cpanel.msgcode = code > 0 ? code : 0;
}

void ed_cpclear(int32_t& status) {
  status = 0;
  for (int32_t i = 1; i <= kVars; ++i) {
    int32_t st = 0;
    const double v = calc_varget(i, st);
    // Variables that cannot be read or are already zero are skipped, which also saves redrawing
    // their items.
    if (st != 0 || v == 0.0) continue;
    calc_varset(i, 0.0, st);
    show_value(i, 0.0);
  }
}

void ed_companel(int32_t& status) {
  status = 0;
  if (cpanel.state == 0) {
    // Must come before pn_open, which is given place1. It also puts both page numbers back to 1.
    ed_cpplace();
    int32_t id = 0, st = 0;
    pn_open("companel", &cpanel.place1[0], &cpanel.place1[2], ed_cpevent, id, st);
    // The state is still 0 here, so a later call simply tries to open the panel again.
    if (st != 0 || id == 0) {
      status = 1;
      return;
    }
    cpanel.panel = id;
    cpanel.state = 1;
    cpanel.msgcode = 0;
    cpanel.copy = 0;
    // The items of both pages are filled now; turning a page later only shows and hides them.
    for (int32_t i = 1; i <= kVars; ++i) {
      char name[CALC_VARNAME + 1];
      double v = 0.0;
      var_of(i, name, v);
      set_text(kItemName + i, name, static_cast<int32_t>(std::strlen(name)));
      show_value(i, v);
    }
    for (int32_t q = 1; q <= kEqns; ++q) {
      const std::string s = equation(q);
      set_text(kItemEqn + q, s.data(), static_cast<int32_t>(s.size()));
    }
    // Toggle position 1 stands for angle mode 0 and position 2 for the other one; the event
    // routine maps them back the same way.
    pn_toggle(cpanel.panel, kAngle, calc_getangle() == 0 ? 1 : 2, st);
  } else if (cpanel.state == 2) {
    int32_t st = 0;
    pn_setvis(cpanel.panel, 1, st);
    // Takes away the popup that was put up when the panel was hidden.
    ev_popdel(kPopHidden);
    cpanel.state = 1;
  }
}

void ed_cpevent(EV_STATE& result, int32_t& panel, int32_t& item, int32_t& value, int32_t& status) {
  (void)panel;
  status = 0;
  // Events that arrive while the panel is closed or hidden have no effect.
  if (cpanel.state != 1) return;
  const int32_t kind = result.state;
  int32_t code = 0;
  const char* text = nullptr;
  bool handled = false;
  int32_t st = 0;
  // 1. A row waits for a value.
  if (cpanel.pending != 0) {
    const int32_t r = cpanel.pending;
    bool used = false;
    Eval e;
    e.code = -1;
    if (item > kItemEval && item <= kItemEval + 3) {
      // The evaluation items count within the page: the second one on page 2 gives 2 + 3 =
      // equation 5.
      const int32_t q = item - kItemEval + 3 * (cpanel.eqpage - 1);
      e = evaluate(equation(q));
      used = true;
    } else if (item > kItemEqn && item <= kItemEqn + kEqns && kind != 5) {
      e = store_equation(item - kItemEqn, typed_upper());
      used = true;
    }
    if (used && e.code == 0) {
      calc_varset(r, e.value, st);
      show_value(r, e.value);
    }
    if (used && e.code > 0) {
      code = e.code;
      text = e.text;
    }
    // The wait ends with this event, whether or not it brought a value. If the event is on the
    // waiting value item itself, that item keeps its highlight.
    if (item != kItemValue + r) pn_hiwidget(cpanel.panel, kItemValue + r, 0, st);
    // The row's position is found from the variable: variable 13 on page 2 is row 3. The page is
    // still the one the row was chosen on, because any event, a page turn included, passes through
    // here first.
    pn_hiitem(cpanel.panel, kItemRow + r - 10 * (cpanel.varpage - 1), 1, 0, st);
    cpanel.pending = 0;
    // An event that gave no value goes on as an ordinary one, so another row can be picked
    // directly. One that did is finished, and its equation is not evaluated a second time.
    handled = used;
  }
  // 2. Copy mode.
  if (!handled && cpanel.copy != 0) {
    std::string out;
    bool listed = true;
    if (item > kItemName && item <= kItemName + kVars) {
      char name[CALC_VARNAME + 1];
      double v = 0.0;
      var_of(item - kItemName, name, v);
      out = name;
    } else if (item > kItemValue && item <= kItemValue + kVars) {
      char name[CALC_VARNAME + 1];
      double v = 0.0;
      var_of(item - kItemValue, name, v);
      char t[40];
      ed_numfmt(v, 'D', 16, t);
      out = t;
      while (!out.empty() && out.back() == ' ') out.pop_back();
    } else if (item > kItemEqn && item <= kItemEqn + kEqns) {
      out = equation(item - kItemEqn);
    } else if (item > kItemEval && item <= kItemEval + 3) {
      const Eval e = evaluate(equation(item - kItemEval + 3 * (cpanel.eqpage - 1)));
      // An equation that fails leaves out empty, so nothing reaches the command line and no
      // message is given.
      if (e.code == 0) {
        char t[40];
        ed_numfmt(e.value, 'D', 16, t);
        out = t;
        while (!out.empty() && out.back() == ' ') out.pop_back();
      }
    } else {
      // Picking the copy item again just ends the mode. Any other item that cannot be copied also
      // ends it, but still gets its normal action below.
      listed = item == kCopy;
    }
    if (!out.empty()) {
      TEXT16 u[CV_MAXUNITS + 1];
      u[0] = TX_END;
      int32_t cs = 0;
      cs_nat2ucs(2, 0, out.c_str(), u, cs);
      int32_t n = 0;
      while (n < CV_MAXUNITS && !u[n].is_end()) ++n;
      ev_fmtprompt(n, u, 0);
    }
    // Copy mode lasts for one event only; the flag and the highlight set when it began are put
    // back here.
    cpanel.copy = 0;
    pn_setpflag(cpanel.panel, 1, st);
    pn_hiwidget(cpanel.panel, item, 0, st);
    pn_hiwidget(cpanel.panel, kCopy, 0, st);
    handled = listed;
  }
  // 3. By item.
  if (!handled && !(kind == 5 && editable(item))) {
    // Assumed until the last branch finds an unknown item, which then leaves the shown message
    // alone.
    handled = true;
    if (item > kItemName && item <= kItemName + kVars) {
      const int32_t n = item - kItemName;
      const std::string s = typed_upper();
      char old[CALC_VARNAME + 1];
      double v = 0.0;
      var_of(n, old, v);
      // The variable is addressed by its old name. The item takes the new name only if the
      // calculator accepts it; otherwise its status serves as the message code.
      calc_vardef(old, s.data(), static_cast<int32_t>(s.size()), st);
      if (st == 0)
        set_text(item, s.data(), static_cast<int32_t>(s.size()));
      else
        code = st;
    } else if (item > kItemValue && item <= kItemValue + kVars) {
      const int32_t n = item - kItemValue;
      double v = 0.0;
      int32_t count = 0;
      // A key-in that gives no number (an empty one among them: the calculator reads it as
      // 0) leaves the variable and its item as they are.
      if (!typed_upper().empty()) ev_getkeyin(1, count, &v);
      if (count >= 1) {
        calc_varset(n, v, st);
        show_value(n, v);
      }
    } else if (item > kItemEqn && item <= kItemEqn + kEqns) {
      show_result(store_equation(item - kItemEqn, typed_upper()), code, text);
    } else if (item > kItemRow && item <= kItemRow + 10) {
      const int32_t k = item - kItemRow;
      pn_hiitem(cpanel.panel, item, 1, 1, st);
      // Row 3 on page 2 selects variable 13. The next event finds it in step 1.
      cpanel.pending = k + 10 * (cpanel.varpage - 1);
      pn_hiwidget(cpanel.panel, kItemValue + cpanel.pending, 1, st);
      code = kMsgRow;
    } else if (item > kItemEval && item <= kItemEval + 3) {
      show_result(evaluate(equation(item - kItemEval + 3 * (cpanel.eqpage - 1))), code, text);
    } else if (item == kChoice) {
      if (value == 1) {
        // The state goes to 0 before the panel is deleted, so an event raised during the deletion
        // would return at once. The early return keeps ed_cpmsg away from a panel that no longer
        // exists.
        cpanel.state = 0;
        gi_deferupd(1, 0);
        pn_delete(cpanel.panel, st);
        cpanel.panel = 0;
        cpanel.msgcode = 0;
        return;
      }
      if (value == 2) {
        // The value of place names the position in use, 1 for place1 and 0 for place2, so the
        // panel moves to the other one.
        pn_move(cpanel.panel, cpanel.place == 0 ? &cpanel.place1[0] : &cpanel.place2[0], st);
        cpanel.place = 1 - cpanel.place;
      } else if (value == 3) {
        cpanel.state = 2;
        pn_setvis(cpanel.panel, 0, st);
        ev_popshow(kPopHidden);
      }
    } else if (item == kClear) {
      pn_hiwidget(cpanel.panel, kClear, 0, st);
      ed_cpclear(st);
    } else if (item == kCopy) {
      cpanel.copy = 1;
      pn_setpflag(cpanel.panel, 0, st);
      pn_hiwidget(cpanel.panel, kCopy, 1, st);
    } else if (item == kAngle) {
      if (value == 1 || value == 2) calc_setangle(value == 1 ? 0 : 1);
    } else if (item == kVarPrev || item == kVarNext || item == kEqPrev || item == kEqNext) {
      const bool vars = item == kVarPrev || item == kVarNext;
      const bool next = item == kVarNext || item == kEqNext;
      int32_t& page = vars ? cpanel.varpage : cpanel.eqpage;
      if (!next && page == 1) {
        code = kMsgFirst;
      } else if (next && page == 2) {
        code = kMsgLast;
      } else {
        // The old page is hidden before the number changes, since page_items works out its items
        // from that number.
        page_items(vars, page, 0);
        page += next ? 1 : -1;
        page_items(vars, page, 1);
      }
    } else {
      handled = false;
    }
  }
  // Each event handled replaces the previous message, or clears it when code is still 0.
  if (handled) ed_cpmsg(code, text, st);
}
