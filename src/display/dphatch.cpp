// Hatch part display.
#include "display/dphatch.h"

#include <algorithm>
#include <cmath>

#include "base/words.h"
#include "display/dpcurve.h"
#include "display/dppart.h"
#include "display/dpdrwlog.h"

namespace {

// Dashes of one line beyond this many pattern periods are not walked: the line is drawn
// solid (a period far below the line's length comes only from a damaged scale).
constexpr double kMaxPeriods = 1e5;

int32_t low16(int32_t w) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(w) & 0xFFFFu));
}
int32_t high16(int32_t w) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(w) >> 16));
}

struct Line {
  float a, b;
  void seg(float c, float s0, float s1) const {
    dp_partseg(c * a + s0 * b, c * b - s0 * a, c * a + s1 * b, c * b - s1 * a);
  }
};

void make_room(const ELEM_REF& mask) {
  if (dp_ptbuf.n >= DP_PTMAX) dp_partflush(mask);
}

// The lines of a group from its first triple on, solid. The point count is kept in a local
// while the buffer fills.
void solid_lines(const ELEM_REF& mask, const Line& l, const int32_t* triples, int32_t n) {
  DP_PTBUF& b = dp_ptbuf;
  const float a = l.a, bb = l.b;
  float* const x = b.x;
  float* const y = b.y;
  int32_t m = b.n;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t* t = triples + 3 * k;
    const float c = word_getflt(t), s0 = word_getflt(t + 1), s1 = word_getflt(t + 2);
    if (m >= DP_PTMAX) {
      b.n = m;
      dp_partflush(mask);
      m = b.n;
    }
    if (s1 - s0 == 0.0f) continue;
    const float lo = std::min(s0, s1), hi = std::max(s0, s1);
    const float cx = c * a, cy = c * bb;
    x[m] = cx + lo * bb;
    y[m] = cy - lo * a;
    x[m + 1] = cx + hi * bb;
    y[m + 1] = cy - hi * a;
    m += 2;
  }
  b.n = m;
}

// Words of the dashed group at group: m (values), p (words of values).
int32_t dash_words(const int32_t* group) {
  return (group[2] + 1) / 2;
}

}  // namespace

void dp_hatchdash(const ELEM_REF& elref, const int32_t* group, int32_t& drawn,
                  const int32_t& action, const int32_t& /*isdbl*/) {
  drawn = 1;
  const ELEM_REF mask = dp_partmask(elref);
  const int32_t count = low16(group[0]);
  const int32_t m = group[2], p = dash_words(group);
  const double phase = word_getflt(group + 3 + p), scale = word_getflt(group + 4 + p);
  const Line l{word_getflt(group + 5 + p), word_getflt(group + 6 + p)};
  // The count (count - 6 - p) / 3 may take a line whose last word lies past the group; only
  // lines inside the group are read.
  const int32_t n = std::max(0, std::min((count - 6 - p) / 3, (count - 7 - p) / 3));
  const int32_t* triples = group + 7 + p;
  // Dash value k (1-based): odd values are dash lengths, even ones the gaps after them.
  auto value = [&](int32_t k) {
    const int32_t w = group[3 + (k - 1) / 2];
    return (k % 2 == 1 ? high16(w) : low16(w)) * scale;
  };
  double period = 0.0;
  for (int32_t k = 1; k <= 2 * p; ++k) period += value(k);
  (void)action;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t* t3 = triples + 3 * j;
    const float c = word_getflt(t3), f0 = word_getflt(t3 + 1), f1 = word_getflt(t3 + 2);
    const double lo = std::min(f0, f1), hi = std::max(f0, f1);
    // A period that is not positive (or not finite) never ends the walk: the line is solid.
    if (!(period > 0.0) || !std::isfinite(period) || !((hi - lo) / period < kMaxPeriods)) {
      solid_lines(mask, l, t3, 1);
      continue;
    }
    // Start of a pattern period before the line: the first dash centred on the phase.
    // Whole periods moved at once, so a phase far from the line costs no walk.
    double t = phase - value(1) * 0.5;
    if (t >= lo) t -= (std::floor((t - lo) / period) + 1.0) * period;
    for (int32_t i = 0; t >= lo && i < 4; ++i) t -= period;
    if (t < lo - period) t += std::floor((lo - t) / period - 1.0) * period;
    for (int32_t k = 1;; k = k + 2 > m ? 1 : k + 2) {
      make_room(mask);
      double e = t + value(k);
      if (t > hi) break;
      bool last = false;
      if (e > lo) {
        if (e > hi) {
          e = hi;
          last = true;
        }
        const double s = std::max(t, lo);
        if (e - s != 0.0) l.seg(c, static_cast<float>(s), static_cast<float>(e));
      }
      if (last) break;
      t = e + value(k + 1);
    }
  }
  dp_partflush(mask);
}

void dp_drw2011(const ELEM_REF& elref, int32_t* data, int32_t& drawn, const int32_t& action,
                const int32_t& isdbl) {
  dp_drwnote("dp_drw2011", elref, action);
  if (action != 0 || data == nullptr) return;
  drawn = 1;
  int32_t font = 0, width = 0;
  dp_partprolog(data[0], action, font, width);
  const ELEM_REF mask = dp_partmask(elref);
  dp_ptbuf.n = 0;
  dp_ptbuf.npl = 0;
  // D(k) is data[k - 1]; the block's words are D(0) .. D(len - 1).
  const int32_t len = data[-1];
  for (int32_t at = 2; at < len - 1;) {
    const int32_t* g = data + at - 1;
    const int32_t count = low16(g[0]), kind = high16(g[0]);
    // A group must lie inside the block; a damaged one ends the walk.
    if (count < 1 || at + count - 1 > len - 1) break;
    if (kind == 2) {
      if (count < 3) break;
      const int32_t m = g[2];
      if (m < 1 || m > 12 || count < 6 + dash_words(g)) break;
      // The lines are read as far as the block reaches.
      const int32_t p = dash_words(g);
      if (at + 6 + p > len - 1) break;
      dp_hatchdash(elref, g, drawn, action, isdbl);
    } else {
      const int32_t n = count / 3 - 1;
      if (n > 0) {
        const Line l{word_getflt(g + 1), word_getflt(g + 2)};
        solid_lines(mask, l, g + 3, n);
      }
    }
    at += count;
  }
  dp_partflush(mask);
}
