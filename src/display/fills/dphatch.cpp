// Hatch part display.
#include "display/fills/dphatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "base/words.h"
#include "display/dpdrwlog.h"
#include "display/fills/dppart.h"
#include "display/lines/dpcurve.h"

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

// The lines of a group from its first triple on, solid; a line of zero length is left out.
// The lines go into the buffer in runs as long as its free room: each run is written in one
// pass without a test per line (so the compiler can vectorise it), and only a run that held
// a zero-length line is compacted afterwards. The buffer is flushed when it is full and a
// line is left, as a line-by-line fill would do. The run's words are first copied as floats
// into a buffer of their own (reading each word through a copy blocks vectorising).
float g_runwords[3 * (DP_PTMAX / 2)];

void solid_lines(const ELEM_REF& mask, const Line& l, const int32_t* triples, int32_t n) {
  DP_PTBUF& b = dp_ptbuf;
  const float a = l.a, bb = l.b;
  for (int32_t k = 0; k < n;) {
    if (b.n >= DP_PTMAX) dp_partflush(mask);
    const int32_t run = std::min((DP_PTMAX - b.n) / 2, n - k);
    const float* const t = g_runwords;
    std::memcpy(g_runwords, triples + 3 * k, sizeof(float) * 3 * static_cast<std::size_t>(run));
    float* const x = b.x + b.n;
    float* const y = b.y + b.n;
    int32_t zero = 0;
    for (int32_t j = 0; j < run; ++j) {
      const float c = t[3 * j], s0 = t[3 * j + 1], s1 = t[3 * j + 2];
      zero |= static_cast<int32_t>(s1 - s0 == 0.0f);
      const float lo = std::min(s0, s1), hi = std::max(s0, s1);
      const float cx = c * a, cy = c * bb;
      x[2 * j] = cx + lo * bb;
      y[2 * j] = cy - lo * a;
      x[2 * j + 1] = cx + hi * bb;
      y[2 * j + 1] = cy - hi * a;
    }
    int32_t kept = run;
    if (zero != 0) {
      kept = 0;
      for (int32_t j = 0; j < run; ++j) {
        if (t[3 * j + 2] - t[3 * j + 1] == 0.0f) continue;
        x[2 * kept] = x[2 * j];
        y[2 * kept] = y[2 * j];
        x[2 * kept + 1] = x[2 * j + 1];
        y[2 * kept + 1] = y[2 * j + 1];
        ++kept;
      }
    }
    b.n += 2 * kept;
    k += run;
  }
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
    // A period that is not positive (or not finite) never ends the walk, and one below the
    // resolution of the line's parameters does not move it: the line is solid.
    if (!(period > 0.0) || !std::isfinite(period) || !((hi - lo) / period < kMaxPeriods) ||
        !(lo + period > lo) || !(hi - period < hi)) {
      solid_lines(mask, l, t3, 1);
      continue;
    }
    // Start of a pattern period before the line: the first dash centred on the phase.
    // Whole periods moved at once, so a phase far from the line costs no walk.
    double t = phase - value(1) * 0.5;
    if (t >= lo) t -= (std::floor((t - lo) / period) + 1.0) * period;
    for (int32_t i = 0; t >= lo && i < 4; ++i) t -= period;
    if (t < lo - period) t += std::floor((lo - t) / period - 1.0) * period;
    // Rounding of far-apart dash values can keep the walk from advancing as the period
    // says: it ends after the dashes that many periods hold.
    const double steps = 2.0 * (kMaxPeriods + 8.0) * std::max(p, 1);
    for (int32_t k = 1, step = 0;; k = k + 2 > m ? 1 : k + 2) {
      if (++step > steps) break;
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
