// Markup codes of 16-bit texts.
#include "modelfile/text/mftxcodes.h"

#include <cstddef>
#include <vector>

using std::size_t;

namespace {

using U = uint16_t;

// Converts 16-bit texts between visible markup signs and internal codes, both found by position in
// the tables TXCODE_VIS and TXCODE_INT. mf_txtcodes fills the tables if needed, copies the text
// into a vector, runs to_visible for modes 1 and 2 or to_internal for mode 3, and copies the
// collected units out. Both directions write through Out, which enforces the length limit. A
// backslash before a visible sign marks it as plain text: to_visible adds these and to_internal
// takes them off.
constexpr U kBackslash = 0x005C, kWideBackslash = 0xFF3C, kSlash = 0x002F, kWideSlash = 0xFF0F;

U vis(int k) {
  return TXCODE_VIS[k].value();
}
U code(int k) {
  return TXCODE_INT[k].value();
}
bool is_vis(U c) {
  for (int k = 0; k < 26; ++k)
    if (vis(k) == c) return true;
  return false;
}
int int_index(U c) {
  for (int k = 0; k < 22; ++k)
    if (code(k) == c) return k;
  return -1;
}
bool is_escape(U c) {
  return c == kBackslash || c == kWideBackslash;
}
bool is_divider(U c) {
  return c == kSlash || c == kWideSlash;
}

// The result, cut at MF_TXTCODESMAX units: a unit that does not fit is dropped, and an
// escaped pair goes in whole or not at all.
struct Out {
  std::vector<U> u;
  void put(U c) {
    if (static_cast<int32_t>(u.size()) < MF_TXTCODESMAX) u.push_back(c);
  }
  void escaped(U c) {
    if (static_cast<int32_t>(u.size()) + 2 <= MF_TXTCODESMAX) {
      u.push_back(kBackslash);
      u.push_back(c);
    }
  }
};

// A null text counts as empty, and reading stops at MF_TXTCODESMAX units even without an end unit.
std::vector<U> input(const TEXT16* text) {
  std::vector<U> in;
  for (int32_t i = 0; text != nullptr && i < MF_TXTCODESMAX && !text[i].is_end(); ++i)
    in.push_back(text[i].value());
  return in;
}

void to_visible(const std::vector<U>& in, Out& out) {
  const size_t n = in.size();
  // The last bar sign shown; the repeat code 17 has no sign of its own and borrows this one.
  U bar = vis(5);
  // Escapes slashes as well as signs, since a bare slash inside a part would be read back as the
  // divider.
  auto frac_part = [&](size_t from, size_t to) {
    for (size_t k = from; k < to; ++k) {
      if (is_vis(in[k]) || is_divider(in[k]))
        out.escaped(in[k]);
      else
        out.put(in[k]);
    }
  };
  // Position of the first unit c at or after i (n when there is none).
  auto find = [&](size_t i, U c) {
    while (i < n && in[i] != c) ++i;
    return i;
  };
  for (size_t i = 0; i < n; ++i) {
    const U c = in[i];
    const int k = int_index(c);
    if (k == 14) {
      out.put(vis(14));
      size_t nb = 0, ne = 0, db = 0, de = 0, next = 0;
      // Two layouts exist, matching those to_internal writes: 14 7 numerator 18 0 denominator 13,
      // and 14 numerator 0 10 denominator 19 13. Both show as numerator, slash and denominator
      // between two signs 14.
      if (i + 1 < n && in[i + 1] == code(7)) {
        nb = i + 2;
        ne = find(nb, code(18));
        // find returns n for a missing code, so a broken fraction runs to the end of the text and
        // the later indexes stay within it.
        db = ne < n ? ne + 1 : n;
        if (db < n && in[db] == code(0)) ++db;
        de = find(db, code(13));
        next = de;  // the closing I13
      } else {
        nb = i + 1;
        ne = find(nb, code(0));
        db = ne < n ? ne + 1 : n;
        if (db < n && in[db] == code(10)) ++db;
        de = find(db, code(19));
        next = de;
        if (next < n && next + 1 < n && in[next + 1] == code(13)) ++next;
      }
      frac_part(nb, ne);
      out.put(kSlash);
      frac_part(db, de);
      out.put(vis(14));
      i = next < n ? next : n;
      continue;
    }
    if (k >= 0) {
      switch (k) {
        case 5:
        case 15:
        case 16:
          bar = vis(k);
          out.put(bar);
          break;
        case 17:
          out.put(bar);
          break;
        case 18:
          // Closing codes 18, 19 and 20 show the same sign as their opening codes 7, 10 and 11;
          // to_internal tells them apart by counting.
          out.put(vis(7));
          break;
        case 19:
          out.put(vis(10));
          break;
        case 20:
          out.put(vis(11));
          break;
        case 21:
          out.put(0x0020);
          break;
        default:
          out.put(vis(k));
      }
      continue;
    }
    // Signs 8 and 9 go out without a backslash even when they are plain text.
    if (is_vis(c) && c != vis(8) && c != vis(9))
      out.escaped(c);
    else
      out.put(c);
  }
}

bool either(U c, int a, int b) {
  return c == vis(a) || c == vis(b);
}

// Makes one pass from left to right. A sign becomes a code only where it has a valid role; an
// unmatched closer, a lone bar or a broken fraction stays as plain text.
void to_internal(const std::vector<U>& in, Out& out) {
  const size_t n = in.size();
  int braces = 0, brackets = 0, stacked = 0;
  bool bar_open = false, saved_bar = false;
  U curbar = 0;
  // Toggles: _ , U+F00A, ! with their opening codes, closing codes and visible forms.
  const int opens[3] = {7, 10, 11}, closes[3] = {18, 19, 20}, shows[3] = {7, 10, 11};
  bool t_open[3] = {false, false, false};
  // Where each open toggle's code stands in the output, so that it can be taken back later.
  size_t t_pos[3] = {0, 0, 0};
  // Groups do not nest: an opener is accepted only while this is 0, which is why one saved_bar is
  // enough.
  auto groups = [&] { return braces + brackets + stacked; };
  // Turns toggles left open back into their signs. The position is checked first, because a code
  // dropped at the length limit was not stored.
  auto drop_toggles = [&] {
    for (int t = 0; t < 3; ++t) {
      if (!t_open[t]) continue;
      if (t_pos[t] < out.u.size() && out.u[t_pos[t]] == code(opens[t])) out.u[t_pos[t]] = vis(shows[t]);
      t_open[t] = false;
    }
  };
  auto esc_at = [&](size_t j) { return j > 0 && is_escape(in[j - 1]); };
  for (size_t i = 0; i < n; ++i) {
    const U c = in[i];
    const bool escaped = esc_at(i) && !out.u.empty() && is_escape(out.u.back()) && is_vis(c);
    if (escaped) {
      // The backslash already in the output is overwritten by the sign it protects, so the pair
      // shrinks to one unit.
      out.u.back() = c;
      if (either(c, 0, 17) && groups() == 0) drop_toggles();
      continue;
    }
    if (either(c, 0, 17)) {
      out.put(code(0));
      if (groups() == 0) drop_toggles();
    } else if (either(c, 1, 18) || either(c, 3, 20) || c == vis(12)) {
      if (groups() == 0) {
        const int k = either(c, 1, 18) ? 1 : either(c, 3, 20) ? 3 : 12;
        out.put(code(k));
        (k == 1 ? braces : k == 3 ? brackets : stacked) += 1;
        // Bars inside a group are paired apart from those outside, so the outer state is set aside
        // here and restored by the closer.
        saved_bar = bar_open;
        bar_open = false;
      } else {
        out.put(c);
      }
    } else if (either(c, 2, 19) || either(c, 4, 21) || c == vis(13)) {
      int& count = either(c, 2, 19) ? braces : either(c, 4, 21) ? brackets : stacked;
      if (count > 0) {
        out.put(code(either(c, 2, 19) ? 2 : either(c, 4, 21) ? 4 : 13));
        --count;
        bar_open = saved_bar;
      } else {
        out.put(c);
      }
    } else if (either(c, 5, 22) || c == vis(15) || c == vis(16)) {
      const int k = either(c, 5, 22) ? 5 : c == vis(15) ? 15 : 16;
      curbar = c;
      auto same_bar = [&](U x) { return k == 5 ? either(x, 5, 22) : x == curbar; };
      bool partner = false, nested = false;
      // Looks ahead for another bar of the same kind or a sign 6 or 23, skipping escaped signs and
      // what lies between an opener and its closer. An unescaped sign 0 or 17 ends the search.
      for (size_t j = i + 1; j < n; ++j) {
        if (esc_at(j)) continue;
        const U x = in[j];
        if (either(x, 1, 18) || either(x, 3, 20) || x == vis(12)) {
          nested = true;
        } else if (either(x, 2, 19) || either(x, 4, 21) || x == vis(13)) {
          nested = false;
        } else if (!nested) {
          if (same_bar(x) || either(x, 6, 23)) {
            partner = true;
            break;
          }
          if (either(x, 0, 17)) break;
        }
      }
      // For a|b|c| with sign 5 the first bar opens with code 5, the second has a partner ahead and
      // becomes 17, and the last closes with 6.
      if (partner && bar_open) {
        out.put(code(17));
      } else if (partner) {
        out.put(code(k));
        bar_open = true;
      } else if (bar_open) {
        out.put(code(6));
        bar_open = false;
      } else {
        out.put(c);
      }
    } else if (either(c, 6, 23)) {
      if (bar_open) {
        out.put(code(6));
        bar_open = false;
      } else {
        out.put(c);
      }
    } else if (either(c, 7, 24) || c == vis(10) || either(c, 11, 25)) {
      const int t = either(c, 7, 24) ? 0 : c == vis(10) ? 1 : 2;
      if (!t_open[t]) {
        // Taken before put, so it is the index the opening code gets.
        t_pos[t] = out.u.size();
        out.put(code(opens[t]));
        t_open[t] = true;
      } else {
        out.put(code(closes[t]));
        t_open[t] = false;
      }
    } else if (c == vis(8)) {
      out.put(code(8));
    } else if (c == vis(9)) {
      out.put(code(9));
    } else if (c == vis(14)) {
      // A fraction needs one unescaped divider and a closing sign 14, with no other unescaped sign
      // between them.
      size_t divider = n, close = n;
      bool ok = true;
      for (size_t j = i + 1; j < n && ok; ++j) {
        if (esc_at(j)) continue;
        const U x = in[j];
        if (x == vis(14)) {
          close = j;
          break;
        }
        if (is_divider(x)) {
          if (divider != n) ok = false;
          divider = j;
        } else if (is_vis(x)) {
          ok = false;
        }
      }
      if (!ok || close == n || divider == n) {
        // Just the opening sign is written as text; the loop then handles what follows it in the
        // usual way.
        out.put(c);
        continue;
      }
      auto part = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) {
          // Drops the backslash of an escaped sign or slash, the reverse of frac_part.
          if (is_escape(in[j]) && j + 1 < to && (is_vis(in[j + 1]) || is_divider(in[j + 1]))) continue;
          out.put(in[j]);
        }
      };
      const size_t nn = divider - (i + 1), dd = close - (divider + 1);
      out.put(code(14));
      // The longer part gets the toggle codes: 1/16 has nn = 1 and dd = 2, so 10 and 19 enclose
      // the denominator. Equal lengths also choose the denominator, and escape backslashes count
      // in the lengths.
      if (nn > dd) {
        out.put(code(7));
        part(i + 1, divider);
        out.put(code(18));
        out.put(code(0));
        part(divider + 1, close);
      } else {
        part(i + 1, divider);
        out.put(code(0));
        out.put(code(10));
        part(divider + 1, close);
        out.put(code(19));
      }
      out.put(code(13));
      i = close;
    } else {
      out.put(c);
    }
  }
  // The end of the text also ends toggles that are still open.
  drop_toggles();
}

}  // namespace

int32_t mf_charin(const TEXT16& ch, const int32_t& count, const TEXT16* table) {
  for (int32_t k = 0; k < count; ++k)
    if (table[k] == ch) return 1;
  return 0;
}

// result needs room for MF_TXTCODESMAX units and the end unit. An empty result gives status 1, the
// same as a mode outside 1 to 3.
void mf_txtcodes(const int32_t& mode, const int32_t& /*unused*/, const TEXT16* text,
                 int32_t& length, TEXT16* result, int32_t& status) {
  length = 0;
  // The tables are filled on first use, and this must come before the conversion, which compares
  // each unit with them.
  if (TXCODE_VIS[0].is_end()) cs_txtcodes();
  if (mode < 1 || mode > 3) {
    if (result != nullptr) result[0] = TX_END;
    status = 1;
    return;
  }
  Out out;
  const std::vector<U> in = input(text);
  if (mode == 3)
    to_internal(in, out);
  else
    to_visible(in, out);
  for (size_t k = 0; k < out.u.size(); ++k) result[k] = TEXT16::of(out.u[k]);
  result[out.u.size()] = TX_END;
  // Counted in bytes without the end unit, so 3 units give 6.
  length = static_cast<int32_t>(2 * out.u.size());
  status = out.u.empty() ? 1 : 0;
}
