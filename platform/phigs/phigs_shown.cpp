// Looks up texts in what a workstation's picture shows (phigs_shown): the items a host script
// names by their drawn text, and the texts it expects on the screen.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "phigs/phigs.h"
#include "phigs/phigs_impl.h"

namespace {

// A place in a shown text: the record, its first character and its character count.
struct Place {
  const PhigsShown* s;
  size_t first, count;
};

// The byte offset of each character of a UTF-8 text, and the text's length at the end.
std::vector<size_t> char_starts(const std::string& s) {
  std::vector<size_t> at;
  for (size_t i = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) at.push_back(i);
  at.push_back(s.size());
  return at;
}

bool word_char(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

// The character index of byte offset b (b a character start or the end).
size_t char_index(const std::vector<size_t>& at, size_t b) {
  return static_cast<size_t>(std::lower_bound(at.begin(), at.end(), b) - at.begin());
}

// The items of a text: the runs between '/' and runs of two or more blanks, without the
// blanks around them. Byte ranges [first, last).
std::vector<std::pair<size_t, size_t>> items(const std::string& t) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t i = 0;
  const size_t n = t.size();
  while (i < n) {
    size_t end = i;
    while (end < n && t[end] != '/' && !(t[end] == ' ' && end + 1 < n && t[end + 1] == ' ')) ++end;
    size_t a = i, b = end;
    while (a < b && t[a] == ' ') ++a;
    while (b > a && t[b - 1] == ' ') --b;
    if (b > a) out.emplace_back(a, b);
    i = end;
    while (i < n && (t[i] == '/' || t[i] == ' ')) ++i;
  }
  return out;
}

void middle(const Place& p, int32_t& x, int32_t& y) {
  const size_t k = p.first + (p.count - 1) / 2;
  x = static_cast<int32_t>(std::lround(std::floor(p.s->cx[k])));
  y = static_cast<int32_t>(std::lround(std::floor(p.s->cy[k])));
}

// Reading order: rows from the top, then from the left. Going down from the top, a place
// starts a new row when its middle lies more than half a character height below the first
// place of the row.
void sort_places(std::vector<Place>& v) {
  struct Key {
    Place p;
    float x, y, h;
    int row;
  };
  std::vector<Key> keys;
  for (const Place& p : v) {
    const size_t k = p.first + (p.count - 1) / 2;
    keys.push_back({p, p.s->cx[k], p.s->cy[k], std::max(1.0f, p.s->height), 0});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.y < b.y; });
  int row = 0;
  float top = keys.empty() ? 0.0f : keys.front().y, tol = keys.empty() ? 0.0f : keys.front().h;
  for (Key& k : keys) {
    if (k.y - top > 0.5f * tol) {
      ++row;
      top = k.y;
      tol = k.h;
    }
    k.row = row;
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.row != b.row ? a.row < b.row : a.x < b.x;
  });
  for (size_t i = 0; i < keys.size(); ++i) v[i] = keys[i].p;
}

bool usable(const PhigsShown& s) {
  return s.text && s.seen && !s.utf8.empty() && s.cx.size() == s.cy.size() &&
         s.cx.size() + 1 == char_starts(s.utf8).size();
}

}  // namespace

bool phigs_find_item(const std::vector<PhigsShown>& shown, const std::string& text, int32_t n,
                     int32_t& x, int32_t& y) {
  if (text.empty() || n < 1) return false;
  std::vector<Place> equal, words;
  for (const PhigsShown& s : shown) {
    if (!usable(s)) continue;
    const std::vector<size_t> at = char_starts(s.utf8);
    for (const auto& [a, b] : items(s.utf8))
      if (s.utf8.compare(a, b - a, text) == 0)
        equal.push_back({&s, char_index(at, a), char_index(at, b) - char_index(at, a)});
    for (size_t f = s.utf8.find(text); f != std::string::npos; f = s.utf8.find(text, f + 1)) {
      const size_t e = f + text.size();
      if (char_index(at, f) >= at.size() - 1 || at[char_index(at, f)] != f) continue;
      if (char_index(at, e) >= at.size() || at[char_index(at, e)] != e) continue;
      const bool left = f == 0 || !word_char(static_cast<unsigned char>(s.utf8[f - 1])) ||
                        !word_char(static_cast<unsigned char>(text.front()));
      const bool right = e == s.utf8.size() || !word_char(static_cast<unsigned char>(s.utf8[e])) ||
                         !word_char(static_cast<unsigned char>(text.back()));
      if (left && right)
        words.push_back({&s, char_index(at, f), char_index(at, e) - char_index(at, f)});
    }
  }
  std::vector<Place>& from = equal.empty() ? words : equal;
  if (static_cast<size_t>(n) > from.size()) return false;
  sort_places(from);
  middle(from[static_cast<size_t>(n) - 1], x, y);
  return true;
}

bool phigs_text_seen(const std::vector<PhigsShown>& shown, const std::string& what) {
  return phigs_pieces_seen(shown, {what});
}

bool phigs_pieces_seen(const std::vector<PhigsShown>& shown,
                       const std::vector<std::string>& pieces) {
  for (const PhigsShown& s : shown) {
    if (!s.text || !s.seen) continue;
    size_t at = 0;
    bool all = true;
    for (const std::string& p : pieces) {
      const size_t f = s.utf8.find(p, at);
      if (f == std::string::npos) {
        all = false;
        break;
      }
      at = f + p.size();
    }
    if (all) return true;
  }
  return false;
}

std::vector<int32_t> phigs_views_inside(int32_t wkid, float x0, float x1, float y0, float y1) {
  std::vector<int32_t> out;
  const phigs_impl::Workstation* w = phigs_impl::find_ws(wkid);
  if (w == nullptr) return out;
  constexpr float kSlack = 1e-3f;
  for (int32_t v = 0; v < phigs_impl::kMaxViews; ++v) {
    const phigs_impl::View& vw = w->views[v];
    if (vw.active == 1 && vw.clip[0] >= x0 - kSlack && vw.clip[1] <= x1 + kSlack &&
        vw.clip[2] >= y0 - kSlack && vw.clip[3] <= y1 + kSlack && vw.clip[0] < vw.clip[1] &&
        vw.clip[2] < vw.clip[3])
      out.push_back(v);
  }
  return out;
}

int32_t phigs_pick_count(const std::vector<PhigsShown>& shown, const std::vector<int32_t>& views,
                         float below) {
  std::set<std::pair<int32_t, int32_t>> ids;
  for (const PhigsShown& s : shown)
    if (s.drawn && s.pickid != 0 && s.prio < below &&
        std::find(views.begin(), views.end(), s.view) != views.end())
      ids.emplace(s.root, s.pickid);
  return static_cast<int32_t>(ids.size());
}
