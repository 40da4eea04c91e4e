#include "datatran/export/dtoutdimtxt.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "annotation/dimelem.h"
#include "annotation/txtattr.h"
#include "annotation/txtquery.h"
#include "datatran/common/dtrec.h"
#include "datatran/export/dtputtext.h"
#include "model/dsubtext.h"
#include "model/elarray.h"
#include "model/propblk.h"
#include "ui/text16.h"

namespace {

// The special codes of a dimension text that the scan treats.
constexpr uint16_t kSep = 0xF700;       // line separator
constexpr uint16_t kValSep = 0xF701;    // separator of value and tolerance parts
constexpr uint16_t kHost8 = 0xF708;     // kept in mode 2 only, reported otherwise
constexpr uint16_t kHost9 = 0xF709;     // kept in mode 2 only, dropped silently otherwise
constexpr uint16_t kCloseTol = 0xF70E;  // closes the open tolerance
constexpr uint16_t kStack = 0xF710;     // start of a stacked part
constexpr uint16_t kEndFree = 0xF711;   // end of a stacked part without checks
constexpr uint16_t kThird = 0xF712;     // third tolerance marker
constexpr uint16_t kTol = 0xF714;       // start of the stacked tolerance
constexpr uint16_t kEnd = 0xF715;       // end of a stacked part
constexpr uint16_t kBlank = 0x0020;

constexpr int32_t kIndentProp = 128;

bool digit(uint16_t c) {
  return c >= '0' && c <= '9';
}

// Index of the first unit c from from on; -1 when none.
int32_t find(const std::vector<uint16_t>& u, uint16_t c, size_t from = 0) {
  for (size_t i = from; i < u.size(); ++i)
    if (u[i] == c) return static_cast<int32_t>(i);
  return -1;
}

// The first separator after the first tolerance marker moves in front of the marker.
void move_separator(std::vector<uint16_t>& u) {
  int32_t m = find(u, kStack);
  if (m < 0) m = find(u, kTol);
  if (m < 0) m = find(u, kThird);
  if (m < 0) return;
  const int32_t s = find(u, kValSep, static_cast<size_t>(m) + 1);
  if (s < 0) return;
  u.erase(u.begin() + s);
  u.insert(u.begin() + m, kValSep);
}

// Angle texts: the degree, minute and second marks of a number become commas.
void angle_marks(std::vector<uint16_t>& u) {
  bool notnum = false, point = false;
  for (uint16_t& c : u) {
    if (c == 0x00B0 || c == '\'' || c == '"') {
      if (!notnum) {
        c = ',';
        if (point) notnum = true;
      }
    } else if (c == '.') {
      point = true;
    } else if (c != kBlank && c != kSep && c != kValSep && !digit(c)) {
      notnum = true;
    }
  }
}

enum class Indent { none, leading, trailing };

// Takes the indentation out; the indentation value.
int32_t take_indent(const ELEM_REF& text, std::vector<uint16_t>& u) {
  int32_t k = 0, form = 0, nread = 0, st = 0;
  el_propget(text, kIndentProp, 0, 1, 0, form, &k, nread, st);
  const bool known = st == 0 && nread >= 1;
  if (known && k == 1) return 0;
  int32_t width = known && k < 0 ? (k == INT_MIN ? INT_MAX : -k) : 0;
  int32_t value = 0;
  Indent mode = Indent::none;
  int32_t last = static_cast<int32_t>(u.size()) - 1;
  while (last >= 0 && u[static_cast<size_t>(last)] == kBlank) --last;
  if (last >= 0 && u[static_cast<size_t>(last)] == kTol) {
    u[static_cast<size_t>(last)] = kBlank;
    while (last >= 0 && u[static_cast<size_t>(last)] == kBlank) --last;
    width = static_cast<int32_t>(u.size()) - last - 2;  // the trailing blanks less one
    value = -(width / 2);
    mode = Indent::trailing;
  } else if (!u.empty() && u[0] != kValSep) {
    if (width == 0) {
      while (static_cast<size_t>(width) < u.size() && u[static_cast<size_t>(width)] == kBlank)
        ++width;
    }
    u.erase(u.begin(), u.begin() + std::min<size_t>(static_cast<size_t>(width), u.size()));
    value = width / 2;
    mode = Indent::leading;
  }
  // Every further line loses the same indentation where it has it.
  if (mode != Indent::none && width > 0) {
    const size_t w = static_cast<size_t>(width);
    const auto blanks = [&](size_t from, size_t to) {
      return to <= u.size() && std::all_of(u.begin() + static_cast<std::ptrdiff_t>(from),
                                           u.begin() + static_cast<std::ptrdiff_t>(to),
                                           [](uint16_t c) { return c == kBlank; });
    };
    for (size_t i = 0; i < u.size(); ++i) {
      if (u[i] != kSep || (mode == Indent::trailing && i < w)) continue;
      const size_t from = mode == Indent::leading ? i + 1 : i - w;
      if (!blanks(from, from + w)) continue;
      u.erase(u.begin() + static_cast<std::ptrdiff_t>(from),
              u.begin() + static_cast<std::ptrdiff_t>(from + w));
      if (mode == Indent::trailing) i = from;
    }
  }
  while (!u.empty() && u.back() == kBlank) u.pop_back();
  return value;
}

// The value separators of a positive value come out; a value that then stands alone at the
// front gets a blank before it.
void strip_separators(int32_t mode, std::vector<uint16_t>& u) {
  if ((mode == 0 || mode == 1) && !u.empty()) u.erase(u.begin());
  const int32_t first = find(u, kValSep);
  if (first < 0) return;
  u.erase(u.begin() + first);
  const int32_t second = find(u, kValSep, static_cast<size_t>(first));
  if (second >= 0)
    u.erase(u.begin() + second);
  else if (static_cast<size_t>(first) < u.size() && digit(u[static_cast<size_t>(first)]))
    u.insert(u.begin() + first, kBlank);
}

// The scan of steps through the text: copies units to out and counts the host bytes.
struct Scan {
  int32_t mode;
  const std::vector<uint16_t>& u;
  std::vector<uint16_t>& out;
  int32_t bytes = 0;
  bool open = false;  // a tolerance is open
  int32_t seps = 0;   // line separators since the last stacked part began
  int32_t reported = 0;
  size_t i = 0;

  void copy(uint16_t c, int32_t count) {
    out.push_back(c);
    bytes += count;
  }
  // A host code in a line or a stacked part (count: its bytes when kept).
  void host_code(uint16_t c, int32_t count) {
    if (mode == 2) return copy(c, count);
    if (c == kHost8) {
      int32_t st = 0;
      dt_chkstat(800281, -3, st);
      if (st != 0) reported = st;
    }
  }
  // false: the tolerance structure is invalid.
  bool line() {
    ++seps;
    copy(kSep, 1);
    for (++i; i < u.size() && u[i] != kSep; ++i) {
      const uint16_t c = u[i];
      if (c == kTol && open) return false;
      if (c == kHost8 || c == kHost9)
        host_code(c, 2);
      else
        copy(c, c == kStack ? 2 : 1);
    }
    return true;
  }
  bool stacked(uint16_t opening, int32_t counted) {
    seps = 0;
    if (counted < 2) bytes += 1;
    out.push_back(mode == 2 ? opening : kSep);
    for (++i; i < u.size(); ++i) {
      const uint16_t c = u[i];
      if (c == kEnd || c == kEndFree) {
        if (c == kEnd && seps == 0) return false;
        if (c == kEnd && mode != 2 && i + 1 < u.size() && u[i + 1] != kSep) return false;
        return true;  // the state it came from copies the end code
      }
      if (c == kTol && open) return false;
      if (c == kSep) {
        ++seps;
        copy(c, 1);
      } else if (c == kHost8 || c == kHost9) {
        host_code(c, 1);
      } else {
        copy(c, 1);
      }
    }
    return true;
  }
  bool run(bool second) {
    while (i < u.size()) {
      const uint16_t c = u[i];
      if (c == kSep) {
        if (!line()) return false;
        continue;
      }
      if (c == kTol) {
        if (open) return false;
        open = true;
        const int32_t counted = mode == 2 ? 2 : 0;
        bytes += counted;
        if (!stacked(c, counted)) return false;
        continue;
      }
      if (c == kStack) {
        bytes += 2;
        if (second) {
          out.push_back(c);
          ++i;
        } else if (!stacked(c, 2)) {
          return false;
        }
        continue;
      }
      if (!second && (c == kHost8 || c == kHost9)) {
        host_code(c, 2);
      } else if (!second && c == kCloseTol) {
        copy(c, 2);
        open = false;
      } else {
        copy(c, 1);
      }
      ++i;
    }
    return true;
  }
};

}  // namespace

void dt_outdimtxt(const int32_t& mode, const int32_t& strip, const ELEM_REF& text,
                  const int32_t& angle, int32_t* area, int32_t& nbytes, int32_t& indent,
                  int32_t& status) {
  nbytes = 0;
  indent = 0;
  status = 0;
  DTEXP.curtext = text;
  // The text's room, kept between calls: only its first unit needs setting.
  static std::vector<TEXT16> room(static_cast<size_t>(TXT_TEXTMAX) + 1, TX_END);
  std::vector<TEXT16>& buf = room;
  buf[0] = TX_END;
  int32_t type = 0, bytes = 0, st = 1;
  if (text.off != 0 && el_reflive(text))
    txt_settext(3, text, type, nullptr, nullptr, bytes, buf.data(), st);
  if (st != 0) buf[0] = TX_END;
  // Work texts kept between calls (the engine runs one translation at a time).
  static std::vector<uint16_t> u, out;
  static std::vector<TEXT16> host;
  u.clear();
  out.clear();
  for (size_t k = 0; k < buf.size() && !buf[k].is_end(); ++k) u.push_back(buf[k].value());

  const bool empty = u.empty();
  if (!empty) {
    ELEM_REF rec{0, 0};
    int32_t types[2] = {0, 0};
    txt_get3011(text, rec, types);
    int32_t f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0;
    dim_getrelw(rec, 0, f1, f2, f3, f4, f5, st);
    if (st == 0 && f3 == 1) {
      move_separator(u);
    } else if (st == 0 && f3 == 2) {
      for (size_t k = 0; k < u.size(); ++k) buf[k] = TEXT16::of(u[k]);
      buf[u.size()] = TX_END;
      tx_stripch(2, buf.data(), st);
      u.clear();
      for (size_t k = 0; !buf[k].is_end(); ++k) u.push_back(buf[k].value());
    }
    if (angle == 2) angle_marks(u);
    indent = take_indent(text, u);
    if (strip == 1) strip_separators(mode, u);
  }

  Scan scan{mode, u, out};
  if (!empty && !scan.run(strip == 1)) {
    status = 1;
    indent = 0;
    return;
  }
  if (mode == 0 || mode == 1) {
    if (scan.seps == 2) scan.copy(kSep, 1);
    if (scan.open && scan.seps != 1 && scan.seps != 3) {
      status = 1;
      indent = 0;
      return;
    }
  }
  scan.copy(kBlank, 1);

  host.clear();
  for (uint16_t v : scan.out) host.push_back(TEXT16::of(v));
  host.push_back(TX_END);
  int32_t form = 1, nwords = 0, res = 0;
  dt_puttext(form, 0, static_cast<int32_t>(2 * scan.out.size()), host.data(), area, DT_DIMTXTWORDS,
             nwords, res);
  nbytes = scan.bytes;
  if (res == -1 || res == -3) status = 1;
  if (scan.reported != 0) status = scan.reported;
}
