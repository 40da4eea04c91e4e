// Pattern part display.
#include "display/fills/dppattern.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/arena.h"
#include "base/memory.h"
#include "base/qsort.h"
#include "base/units.h"
#include "base/vec2.h"
#include "base/words.h"
#include "display/dpdrwlog.h"
#include "display/fills/dpmask.h"
#include "display/fills/dppart.h"
#include "display/lines/dpcirc.h"
#include "display/lines/dpcurve.h"
#include "display/lines/dpfont.h"
#include "graphics/giphigs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr int32_t kEntWords = 18;   // words of a tile entry in the part
constexpr int32_t kTmplWords = 13;  // words of a template entry: 8 header words, 5 reals
constexpr int32_t kRecWords = 8;    // non-plain run: font, width, type, 5 reals

// Serves both as a distance between coordinates and, in GroupDraw::piece, as a difference of
// angles in radians.
double tol() {
  return drwunits.pttol;
}

// ---- work lists from the word-array pool ------------------------------------------------

const int32_t* pool_base() {
  // A pool index counts from this address, so taking, addressing and freeing a block must use the
  // same base.
  return static_cast<const int32_t*>(static_cast<void*>(arena_base()));
}

// One list of the pool: taken with a size, given back by its destructor on every path.
class WorkList {
 public:
  WorkList() = default;
  // Two lists holding one index would free the block twice, so copying is barred and grow swaps
  // instead.
  WorkList(const WorkList&) = delete;
  WorkList& operator=(const WorkList&) = delete;
  ~WorkList() { release(); }
  // The old block goes back first, so a failed take leaves the list empty. st starts as 1 so that
  // a size refused by the range test counts as a failure; the upper limit keeps the size in bytes
  // within 32 bits.
  bool take(int64_t words) {
    release();
    int32_t st = 1;
    if (words > 0 && words <= INT32_MAX / 4)
      ut_getarr(0, static_cast<int32_t>(words), pool_base(), index_, st);
    if (st != 0) index_ = 0;
    size_ = index_ != 0 ? words : 0;
    return index_ != 0;
  }
  // A larger block holding the same words; false (the old block kept) when there is none.
  bool grow(int64_t words) {
    // The new block is taken before the old one is released, as both are needed for the copy.
    // Addresses obtained from words() before a growth are stale afterwards. After the swap bigger
    // holds index 0, so its destructor frees nothing.
    WorkList bigger;
    if (!bigger.take(words)) return false;
    if (index_ != 0) std::copy(this->words(), this->words() + size_, bigger.words());
    release();
    std::swap(index_, bigger.index_);
    std::swap(size_, bigger.size_);
    return true;
  }
  void release() {
    if (index_ != 0) ut_freearr(0, pool_base(), index_);
    index_ = 0;
    size_ = 0;
  }
  int32_t* words() const { return index_ != 0 ? ut_wordat(pool_base(), index_) : nullptr; }
  int64_t size() const { return size_; }

 private:
  int32_t index_ = 0;
  int64_t size_ = 0;
};

float rd(const int32_t* w) {
  return word_getflt(w);
}
void wr(int32_t* w, double v) {
  // Template entries, pieces and runs hold single precision reals, while the tile entries they
  // come from hold doubles.
  word_putflt(w, static_cast<float>(v));
}

// ---- the fill element's loops ------------------------------------------------------------

struct Loop {
  int32_t level;
  std::vector<double> pts;  // x, y pairs
  int32_t n() const { return static_cast<int32_t>(pts.size() / 2); }
};

// Values of a block as doubles, 1-based (D(k) = data[k - 1], D(0) the block length).
struct Vals {
  const int32_t* data;
  bool dbl;
  int32_t n;
  Vals(const int32_t* d, int32_t isdbl) : data(d), dbl(isdbl == 1) {
    // The length word counts itself and d[0], hence minus 2. A length of 22 leaves 20 words, which
    // is 10 doubles, the last one in d[19] and d[20].
    const int32_t words = d[-1] - 2;
    n = words < 0 ? 0 : (dbl ? words / 2 : words);
  }
  double operator()(int32_t k) const {
    // A position outside the block reads as 0, so a short block gives zeros and not foreign words.
    if (k < 1 || k > n) return 0.0;
    return dbl ? word_getdbl(data + 2 * k - 1) : word_getflt(data + k);
  }
  int32_t word(int32_t k) const {
    if (k < 1 || k > n) return 0;
    // An integer value sits in the first word of its slot even when the slot is as wide as a
    // double.
    return dbl ? data[2 * k - 1] : data[k];
  }
};

// The loops of the fill element; a header whose loop does not fit the block ends the walk.
std::vector<Loop> read_loops(const Vals& v) {
  std::vector<Loop> loops;
  const int32_t count = v.word(3) & 0xFF;
  int32_t at = 11;
  for (int32_t l = 0; l < count; ++l) {
    const uint32_t hdr = static_cast<uint32_t>(v.word(at));
    // The header packs the level in the high half and the length in the low half, and the length
    // includes the header itself. A header of 0x00010009 means level 1 and 9 values: four points
    // after the header, with the next header 9 positions on. A length that reads as negative ends
    // the walk.
    const int32_t len = static_cast<int16_t>(static_cast<uint16_t>(hdr & 0xFFFFu));
    if (len < 1 || at + len - 1 > v.n) break;
    Loop lp;
    lp.level = static_cast<int32_t>(hdr >> 16);
    const int32_t np = (len - 1) / 2;
    lp.pts.resize(2 * static_cast<size_t>(np));
    for (int32_t k = 0; k < 2 * np; ++k) lp.pts[k] = v(at + 1 + k);
    loops.push_back(std::move(lp));
    at += len;
  }
  return loops;
}

// ---- pieces and their cut points ------------------------------------------------------------

struct Ent {
  float x, y;
  // Has two uses in turn: the sort key along an arc while the cuts are ordered, then the nesting
  // level of the stretch that starts at this entry. The three members fill three words, and
  // sort_ents addresses them by byte position 1, 5 and 9.
  int32_t code;
};

int32_t quadrant(double x, double y, double cx, double cy) {
  // The values fall from -1 to -4 counterclockwise, starting at the right. A point on an axis
  // belongs to the quadrant that begins there, so one straight above the centre gets -2.
  if (x > cx) return y < cy ? -4 : -1;
  if (x < cx) return y <= cy ? -3 : -2;
  return y <= cy ? -4 : -2;
}

// Code of a cut point of quadrant q on an arc whose start has code s and x sx.
int32_t arc_code(int32_t q, double x, int32_t s, double sx) {
  // Falling codes follow the arc counterclockwise from its start. With s -2, cuts further on in
  // that quadrant get -3, the next quadrants -4, -5 and -6, and cuts in the starting quadrant but
  // behind the start get -7. The start itself keeps -2 and so stays first.
  if (q < s) return q - 1;
  if (q > s) return q - 5;
  const bool ahead = (s == -1 || s == -2) ? x <= sx : x >= sx;
  return ahead ? q - 1 : q - 5;
}

void sort_ents(Ent* e, int32_t n, int32_t pos, int32_t type, int32_t dir) {
  if (n < 2) return;
  // The key names the byte position counted from 1, the length in bytes, the type (0 real, 1
  // integer) and the direction (1 rising, -1 falling).
  const int32_t keys[4] = {pos, 4, type, dir};
  ut_qsort(keys, 1, e, static_cast<int32_t>(sizeof(Ent)), n);
}

bool x_descending(int32_t code) {
  // These are the codes arc_code gives to cuts above the centre, where x falls as the arc runs
  // counterclockwise; below the centre it rises.
  return code == -2 || code == -3 || code == -6 || code == -7;
}

// The mark of a stretch whose middle is (x, y): the nesting level it lies in (even: drawn),
// or 1 when it lies on the boundary.
struct Mark {
  int32_t level;
  bool boundary;
};
Mark classify(const std::vector<Loop>& g, double x, double y) {
  // The loops must come with each loop ahead of those nested in it. skip holds the level of a loop
  // that misses the point, so that the deeper loops after it are passed over; 256 means none. With
  // levels 0, 1, 2, 1 and a point in the first and last loop, the 2 is passed over and the result
  // is level 1, which is not drawn.
  int32_t level = -1, skip = 256;
  for (const Loop& l : g) {
    // A loop at the same level or a higher one in the nesting can no longer lie within the loop
    // already found, so the walk is done.
    if (l.level <= level) break;
    if (l.level > skip) continue;
    int32_t inside = 0, vertex = 0, edge = 0;
    dp_ptinbnd(l.pts.data(), l.n(), 2, x, y, inside, vertex, edge);
    if (inside == 0) {
      if (l.level == 0) break;
      skip = l.level;
      continue;
    }
    if (vertex != 0 || edge != 0) return Mark{level, true};
    level = l.level;
    skip = 256;
  }
  return Mark{level, false};
}

// A non-plain run: its own font and width, type 2 or 3 and five values.
struct Run {
  int32_t font, width, type;
  // For type 2 the line has unit normal (v0, v1) at distance v2 from the origin, with its ends at
  // v3 and v4 along the direction (v1, -v0). For type 3 the values are centre, radius, start angle
  // and end angle in radians.
  double v[5];
};

class GroupDraw {
 public:
  // recs and nrec stay with the caller, who reads them after the last piece; both must outlive
  // this object.
  GroupDraw(const ELEM_REF& mask, WorkList& recs, int32_t& nrec)
      : mask_(mask), recs_(recs), nrec_(nrec) {}

  // Cuts one piece (a template entry translated to its cell) at the group's loops and draws
  // what lies inside. false when a work list could not be had.
  bool piece(const int32_t* p, const std::vector<Loop>& g, Ent* ents, int64_t cap) {
    const int32_t type = p[0], font = p[2], width = p[4];
    // Other entry types draw nothing but count as success, so the caller goes on with the next
    // piece.
    if (type != 2 && type != 3) return true;
    const double v0 = rd(p + 8), v1 = rd(p + 9), v2 = rd(p + 10), v3 = rd(p + 11), v4 = rd(p + 12);
    const bool line = type == 2;
    const bool plain = font == 0 && width == 0;
    double sx, sy, ex, ey;
    if (line) {
      // The values 0, 1, 5, 2, 8 describe the line from (2,5) to (8,5).
      sx = v2 * v0 + v3 * v1;
      sy = v2 * v1 - v3 * v0;
      ex = v2 * v0 + v4 * v1;
      ey = v2 * v1 - v4 * v0;
    } else {
      sx = v0 + v2 * std::cos(v3);
      sy = v1 + v2 * std::sin(v3);
      ex = v0 + v2 * std::cos(v4);
      ey = v1 + v2 * std::sin(v4);
    }
    int32_t n = 0;
    const int32_t scode = line ? 0 : quadrant(sx, sy, v0, v1);
    ents[n++] = Ent{static_cast<float>(sx), static_cast<float>(sy), scode};
    const double seg[4] = {sx, sy, ex, ey};
    const double arc[5] = {v0, v1, v2, v3, v4};
    for (const Loop& l : g) {
      const int32_t m = l.n();
      for (int32_t k = 0; k < m; ++k) {
        const int32_t j = k + 1 < m ? k + 1 : 0;
        const double edge[4] = {l.pts[2 * k], l.pts[2 * k + 1], l.pts[2 * j], l.pts[2 * j + 1]};
        // Leaves room for the two cuts an arc can have with one edge and for the end entry added
        // after the loops.
        if (n + 3 > cap) break;
        if (line) {
          int32_t met = 0, onb = 0, ona = 0;
          double x = 0.0, y = 0.0;
          dp_segx2(seg, edge, met, x, y, onb, ona);
          if (met != 0 && ona != 0 && onb != 0)
            ents[n++] = Ent{static_cast<float>(x), static_cast<float>(y), -2};
        } else {
          int32_t c = 0;
          double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
          dp_arcxseg(arc, edge, c, x1, y1, x2, y2);
          const double xs[2] = {x1, x2}, ys[2] = {y1, y2};
          for (int32_t q = 0; q < c; ++q) {
            const int32_t code = arc_code(quadrant(xs[q], ys[q], v0, v1), xs[q], scode, sx);
            ents[n++] = Ent{static_cast<float>(xs[q]), static_cast<float>(ys[q]), code};
          }
        }
      }
    }
    // Lower than any value of arc_code, whose least is -9, so the falling sort puts the end of an
    // arc last.
    ents[n++] = Ent{static_cast<float>(ex), static_cast<float>(ey), -10};
    // Order along the piece.
    if (line) {
      // A steep line is sorted by y because its x values hardly differ. The order is rising in
      // both cases, so a line that runs from x 8 to 2 comes out reversed; the line branches below
      // rely on coordinates alone, not on which end was the start.
      if (std::fabs(sx - ex) > tol())
        sort_ents(ents, n, 1, 0, 1);
      else
        sort_ents(ents, n, 5, 0, 1);
    } else {
      // Arcs are sorted in two steps: by code over the whole list, then by x within each group of
      // equal codes, in the direction the arc takes there.
      sort_ents(ents, n, 9, 1, -1);
      for (int32_t a = 0; a < n;) {
        int32_t b = a + 1;
        while (b < n && ents[b].code == ents[a].code) ++b;
        sort_ents(ents + a, b - a, 1, 0, x_descending(ents[a].code) ? -1 : 1);
        a = b;
      }
    }
    // Classify the stretches; a stretch on the boundary merges into the one before it.
    bool start_kept = true;
    for (int32_t k = 0; k + 1 < n;) {
      double mx, my;
      if (line) {
        mx = (static_cast<double>(ents[k].x) + ents[k + 1].x) / 2.0;
        my = (static_cast<double>(ents[k].y) + ents[k + 1].y) / 2.0;
      } else {
        const double a1 = std::atan2(ents[k].y - v1, ents[k].x - v0);
        double a2 = std::atan2(ents[k + 1].y - v1, ents[k + 1].x - v0);
        // The arc runs counterclockwise, so an end angle that is not larger has passed the jump of
        // atan2. Angles 3.0 and -3.0 become 3.0 and 3.283, and the middle is 3.142 and not 0.
        if (a2 <= a1) a2 += kTwoPi;
        const double am = (a1 + a2) / 2.0;
        mx = v0 + v2 * std::cos(am);
        my = v1 + v2 * std::sin(am);
      }
      const Mark mk = classify(g, mx, my);
      if (mk.boundary) {
        // Dropping entry k lets the stretch before it run on to the next entry, and k is then
        // tested again with its new neighbour. If the first entry goes, the arc no longer begins
        // at its own start angle, which start_kept records. The end entry is never dropped.
        std::copy(ents + k + 1, ents + n, ents + k);
        --n;
        if (k == 0) start_kept = false;
        continue;
      }
      // From here on code is the level. Level -1, outside the group, leaves a remainder of -1 and
      // so is not drawn either.
      ents[k].code = mk.level;
      ++k;
    }
    // Draw the visible runs.
    DP_PTBUF& buf = dp_ptbuf;
    for (int32_t k = 0; k + 1 < n;) {
      if (ents[k].code % 2 != 0) {
        ++k;
        continue;
      }
      if (buf.n > DP_PTMAX - 1) dp_partflush(mask_);
      const int32_t first = k;
      int32_t last = k + 1;
      // Neighbouring visible stretches of a line join into one run. Those of an arc join only when
      // the next one ends back at the first point, so a circle cut at two places but visible all
      // round is drawn as one circle.
      while (last + 1 < n && ents[last].code % 2 == 0 &&
             (line || (std::fabs(ents[last + 1].x - ents[first].x) <= tol() &&
                       std::fabs(ents[last + 1].y - ents[first].y) <= tol())))
        ++last;
      k = last;
      const Ent& a = ents[first];
      const Ent& b = ents[last];
      if (line && plain) {
        dp_partseg(a.x, a.y, b.x, b.y);
        continue;
      }
      Run r{font, width, type, {v0, v1, v2, 0.0, 0.0}};
      if (line) {
        // Projects the end points on the direction (v1, -v0), the reverse of the formula that made
        // the end points of the piece.
        r.v[3] = v1 * a.x - v0 * a.y;
        r.v[4] = v1 * b.x - v0 * b.y;
      } else {
        const bool own0 = first == 0 && start_kept, own1 = last == n - 1;
        // An end that belongs to the arc itself keeps its given angle, since atan2 would lose full
        // turns: a circle from 0 to 2 pi would shrink to nothing.
        double s = own0 ? v3 : std::atan2(a.y - v1, a.x - v0);
        double e = own1 ? v4 : std::atan2(b.y - v1, b.x - v0);
        if ((!own0 || !own1) && std::fabs(e - s) < tol()) continue;
        if (e < s) e += kTwoPi;
        // The start moves up when one turn too many lies between the angles: s -1 and e 6 span 7,
        // more than 6.283, so s becomes 5.283 and the span 0.717.
        if (e - s > kTwoPi && s < 0.0) s += kTwoPi;
        r.v[3] = s;
        r.v[4] = e;
      }
      // Plain lines have left the loop body above, so this holds back the runs with a font or
      // width of their own and leaves the plain arcs to be drawn at once.
      if (line || !plain) {
        if (!record(r)) return false;
        continue;
      }
      plain_arc(r);
    }
    return true;
  }

 private:
  void plain_arc(const Run& r) {
    const float cx = static_cast<float>(r.v[0]), cy = static_cast<float>(r.v[1]);
    const float rad = static_cast<float>(r.v[2]);
    if (mask_.off != 0 && dp_circmask(mask_, cx, cy, rad) != 0) {
      // Pending lines must go out first, because cirseg writes its points into the same buffer.
      dp_partflush(mask_);
      float xd[3] = {cx, rad, static_cast<float>(r.v[3])};
      float yd[3] = {cy, 0.0f, static_cast<float>(r.v[4])};
      int32_t kind = 3, np = 0, done = 0;
      // cirseg delivers the curve in portions of at most DP_PTMAX points, each masked on its own,
      // until it sets done; the guard ends the loop if it never does.
      for (int32_t guard = 0; guard < 1000000 && done == 0; ++guard) {
        cirseg(kind, xd, yd, DP_PTMAX, dp_ptbuf.x, dp_ptbuf.y, np, done);
        dp_ptbuf.n = np;
        dp_plmask(mask_, np, dp_ptbuf.x, dp_ptbuf.y, 0.0f);
      }
      // The points left over belong to the arc; a later flush would take them for pairs of line
      // ends.
      dp_ptbuf.n = 0;
      return;
    }
    const float centre[2] = {cx, cy};
    float end = static_cast<float>(r.v[4]);
    dp_arc(centre, rad, static_cast<float>(r.v[3]), end);
  }

  // Keeps a non-plain run for the end of the group, growing the record list as needed.
  bool record(const Run& r) {
    // The first growth makes room for 64 runs, later ones double the list. The address below is
    // fetched after it, as growth moves the block.
    if ((nrec_ + 1) * int64_t{kRecWords} > recs_.size() &&
        !recs_.grow(std::max<int64_t>(64 * kRecWords, 2 * recs_.size())))
      return false;
    int32_t* w = recs_.words() + nrec_ * kRecWords;
    w[0] = r.font;
    w[1] = r.width;
    w[2] = r.type;
    for (int32_t k = 0; k < 5; ++k) wr(w + 3 + k, r.v[k]);
    ++nrec_;
    return true;
  }

  const ELEM_REF mask_;
  WorkList& recs_;
  int32_t& nrec_;
};

// Draws the group's non-plain runs in ascending line font, each with its own font and width.
void draw_runs(const ELEM_REF& part, const ELEM_REF& mask, int32_t pick, int32_t* recs,
               int32_t nrec) {
  // The list may have no block at all when nothing was recorded, so the count is tested before
  // recs is used.
  if (nrec <= 0) return;
  const int32_t keys[4] = {1, 4, 1, 1};
  // The key is the first word of each 32-byte record, the font as an integer.
  ut_qsort(keys, 1, recs, kRecWords * 4, nrec);
  // With masking on, the owning fill and not the part is the element passed to the font and curve
  // calls.
  const ELEM_REF& ref = mask.off != 0 ? mask : part;
  for (int32_t k = 0; k < nrec; ++k) {
    const int32_t* w = recs + k * kRecWords;
    const int32_t font = w[0], width = w[1], type = w[2];
    float v[5];
    for (int32_t i = 0; i < 5; ++i) v[i] = rd(w + 3 + i);
    int32_t st = 0;
    gi_pspkid(pick);
    // The calls with 1 and 2 bracket every run, so no exit may be added between them.
    dp_fontctl(1, 0, ref, font, width, st);
    if (type == 2) {
      const float x[2] = {v[2] * v[0] + v[3] * v[1], v[2] * v[0] + v[4] * v[1]};
      const float y[2] = {v[2] * v[1] - v[3] * v[0], v[2] * v[1] - v[4] * v[0]};
      dp_curve(ref, 1, 0, 2, x, y);
    } else {
      const float x[3] = {v[0], v[2], v[3]}, y[3] = {v[1], 0.0f, v[4]};
      dp_curve(ref, 3, 0, 3, x, y);
    }
    dp_fontctl(2, 0, ref, font, width, st);
  }
}

}  // namespace

// ---- helpers --------------------------------------------------------------------------------

void dp_segx2(const double* a, const double* b, int32_t& met, double& x, double& y, int32_t& onb,
              int32_t& ona) {
  const double ax = a[2] - a[0], ay = a[3] - a[1], bx = b[2] - b[0], by = b[3] - b[1];
  const double d = ax * by - ay * bx;
  // Parallel segments report no meeting, even when they overlap, and leave x and y as they were;
  // dp_segint treats that case differently. Otherwise met is 1 for the endless lines, and ona and
  // onb tell whether the point is on the segments.
  if (std::fabs(d) < 1e-6) {
    met = ona = onb = 0;
    return;
  }
  const double wx = b[0] - a[0], wy = b[1] - a[1];
  const double u = (wx * by - wy * bx) / d;
  const double t = (wx * ay - wy * ax) / d;
  met = 1;
  x = a[0] + u * ax;
  y = a[1] + u * ay;
  ona = u >= 0.0 && u <= 1.0 ? 1 : 0;
  onb = t >= 0.0 && t <= 1.0 ? 1 : 0;
}

void dp_arcxseg(const double* arc, const double* seg, int32_t& n, double& x1, double& y1,
                double& x2, double& y2) {
  n = 0;
  const double cx = arc[0], cy = arc[1], r = arc[2], t0 = arc[3], t1 = arc[4];
  const double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
  const double len = std::hypot(dx, dy);
  if (!(len > 0.0)) return;
  const double ux = dx / len, uy = dy / len;
  const double nx = -uy, ny = ux;
  // Signed distance of the centre from the edge's line; the foot of the perpendicular and half the
  // chord then give the two candidates. For radius 5 around (0,0) and the edge (-10,3)-(10,3),
  // dist is -3, the foot (0,3) and h 4, so the candidates are (-4,3) and (4,3).
  const double dist = nx * (cx - seg[0]) + ny * (cy - seg[1]);
  if (std::fabs(dist) - r > 1e-4) return;
  const double fx = cx - dist * nx, fy = cy - dist * ny;
  const double h = std::fabs(dist) < r ? std::sqrt(r * r - dist * dist) : 0.0;
  double cand[2][2] = {{fx - h * ux, fy - h * uy}, {fx + h * ux, fy + h * uy}};
  // Near a tangent the two candidates fall together and must count as one cut.
  const int32_t ncand =
      (std::fabs(cand[0][0] - cand[1][0]) >= 1e-4 || std::fabs(cand[0][1] - cand[1][1]) >= 1e-4)
          ? 2
          : 1;
  const bool full = !(std::fabs(t1 - t0) < kTwoPi);
  double out[2][2];
  for (int32_t k = 0; k < ncand; ++k) {
    const double px = cand[k][0], py = cand[k][1];
    // The candidate is on the edge's line, so being no farther than len from both ends means lying
    // between them.
    if (std::hypot(px - seg[0], py - seg[1]) > len || std::hypot(px - seg[2], py - seg[3]) > len)
      continue;
    if (!full) {
      const double phi = std::atan2(py - cy, px - cx);
      auto in = [&](double p) { return p >= t0 && p <= t1; };
      // atan2 stays within half a turn of 0 while the arc's angles may not. For an arc from 3 to
      // 4, a point at -2.5 fits only after a full turn is added, at 3.783.
      if (!in(phi) && !in(phi - kTwoPi) && !in(phi + kTwoPi)) continue;
    }
    out[n][0] = px;
    out[n][1] = py;
    ++n;
  }
  if (n > 0) {
    x1 = out[0][0];
    y1 = out[0][1];
  }
  if (n > 1) {
    x2 = out[1][0];
    y2 = out[1][1];
  }
}

void dp_ptinbnd(const double* pts, const int32_t& n, const int32_t& step, const double& x,
                const double& y, int32_t& inside, int32_t& vertex, int32_t& edge) {
  inside = vertex = edge = 0;
  if (n < 3) return;
  auto px = [&](int32_t k) { return pts[static_cast<int64_t>(k) * step]; };
  auto py = [&](int32_t k) { return pts[static_cast<int64_t>(k) * step + 1]; };
  // Vertices exactly on the vertical above the point are left out of the strict edge test below
  // and handled as runs, so that no crossing is counted twice.
  auto above = [&](int32_t k) { return px(k) == x && py(k) > y; };
  int32_t count = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t j = k + 1 < n ? k + 1 : 0;
    const double x1 = px(k), y1 = py(k), x2 = px(j), y2 = py(j);
    if ((x1 < x && x2 > x) || (x1 > x && x2 < x)) {
      const double yy = y1 + (x - x1) * (y2 - y1) / (x2 - x1);
      if (yy > y) ++count;
    }
    // A run of vertices on the vertical above the point counts once, at its first vertex,
    // when the boundary crosses from one side to the other.
    const int32_t prev = k > 0 ? k - 1 : n - 1;
    if (above(k) && !above(prev)) {
      int32_t after = j;
      // The counter bounds the walk round the loop. With neighbours at x -1 and 1 around the run
      // the boundary crosses; with both at -1 it only touches and is not counted.
      for (int32_t g = 0; g < n && above(after); ++g) after = after + 1 < n ? after + 1 : 0;
      const double sb = px(prev) - x, sa = px(after) - x;
      if ((sb < 0.0 && sa > 0.0) || (sb > 0.0 && sa < 0.0)) ++count;
    }
  }
  for (int32_t k = 0; k < n && vertex == 0 && edge == 0; ++k) {
    if (px(k) == x && py(k) == y) {
      // Vertex and edge are numbered from 1, as 0 means no hit. The match is exact, and a vertex
      // hit suppresses the edge search.
      vertex = k + 1;
      break;
    }
  }
  for (int32_t k = 0; k < n && vertex == 0 && edge == 0; ++k) {
    const int32_t j = k + 1 < n ? k + 1 : 0;
    const double x1 = px(k), y1 = py(k), x2 = px(j), y2 = py(j);
    if (x1 == x && x2 == x) {
      if ((y1 - y) * (y2 - y) <= 0.0) edge = k + 1;
    } else if ((x1 - x) * (x2 - x) < 0.0) {
      // The point lies on the edge when the slopes from it to both ends agree. Neither divisor can
      // be 0, since the ends are strictly on opposite sides.
      const double s1 = (y1 - y) / (x1 - x), s2 = (y2 - y) / (x2 - x);
      if (std::fabs(s1 - s2) < 1e-4) edge = k + 1;
    }
  }
  // The boundary counts as inside; a caller that must tell them apart, as classify does, looks at
  // vertex and edge.
  inside = (count % 2 == 1 || vertex != 0 || edge != 0) ? 1 : 0;
}

int32_t dp_pattmpl(int32_t* tmpl, const double& a, const double& s, const double& w,
                   const double& h, DP_PATGRID& grid, const double* box, const int32_t* tile,
                   const int32_t& nent) {
  const double ca = std::cos(a), sa = std::sin(a);
  // u and v are the sides of one scaled tile turned by the angle, and so the steps from cell to
  // cell.
  grid.u[0] = s * w * ca;
  grid.u[1] = s * w * sa;
  grid.v[0] = -s * h * sa;
  grid.v[1] = s * h * ca;
  // The corner rows hold for angles within two turns either way; a larger angle picks the
  // row of the same direction.
  double t = a;
  if (std::fabs(t) > kTwoPi) t = std::fmod(t, kTwoPi);
  const double q = kPi / 2.0;
  int32_t row = 3;
  if ((t >= 0.0 && t <= q) || (t >= -4.0 * q && t <= -3.0 * q))
    row = 0;
  else if ((t > q && t <= 2.0 * q) || (t > -3.0 * q && t <= -2.0 * q))
    row = 1;
  else if ((t > 2.0 * q && t <= 3.0 * q) || (t > -2.0 * q && t <= -q))
    row = 2;
  const double x0 = box[0], y0 = box[1], x1 = box[2], y1 = box[3];
  const double corners[4][4][2] = {
      {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}},
      {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}},
      {{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}},
      {{x0, y1}, {x0, y0}, {x1, y0}, {x1, y1}},
  };
  // The row lists the box corners that are lowest along u, lowest along v, highest along u and
  // highest along v for this direction.
  const auto& c = corners[row];
  auto l1 = [&](const double* p) {
    LINE2N l{-ca, -sa, -ca * p[0] - sa * p[1], 0.0, 0.0};
    return l;
  };
  auto l2 = [&](const double* p) {
    LINE2N l{-sa, ca, -sa * p[0] + ca * p[1], 0.0, 0.0};
    return l;
  };
  int32_t st = 0;
  // The three points span a rectangle, turned with the grid, around the box: p1 is the low corner,
  // p3 lies from it along u and p2 from there along v. For angle 0 they are (x0,y0), (x1,y0) for
  // p3 and (x1,y1) for p2.
  vec_xline2(l1(c[0]), l2(c[1]), grid.p1, st);
  vec_xline2(l1(c[2]), l2(c[3]), grid.p2, st);
  vec_xline2(l1(c[2]), l2(c[1]), grid.p3, st);
  // Template entries.
  double ta = a;
  if (std::fabs(ta) > kTwoPi) ta = std::fmod(ta, kTwoPi);
  int32_t words = 0;
  for (int32_t k = 0; k < nent; ++k) {
    const int32_t* e = tile + kEntWords * k;
    double v[5];
    for (int32_t i = 0; i < 5; ++i) v[i] = word_getdbl(e + 8 + 2 * i);
    int32_t* o = tmpl + words;
    if (e[0] == 2) {
      // A line is taken back to its end points, which are turned and scaled, and its normal form
      // is then built anew. With scale 2 and angle 0, the values 0, 1, 5, 2, 8 become 0, 1, 10, 4,
      // 16.
      const double px = v[2] * v[0] + v[3] * v[1], py = v[2] * v[1] - v[3] * v[0];
      const double qx = v[2] * v[0] + v[4] * v[1], qy = v[2] * v[1] - v[4] * v[0];
      const double rx1 = s * (ca * px - sa * py), ry1 = s * (sa * px + ca * py);
      const double rx2 = s * (ca * qx - sa * qy), ry2 = s * (sa * qx + ca * qy);
      const double len = std::hypot(rx2 - rx1, ry2 - ry1);
      // A line without length draws nothing and is left out.
      if (!(len > 0.0) || !std::isfinite(len)) continue;
      const double na = -(ry2 - ry1) / len, nb = (rx2 - rx1) / len;
      std::copy(e, e + 8, o);
      wr(o + 8, na);
      wr(o + 9, nb);
      wr(o + 10, na * rx1 + nb * ry1);
      wr(o + 11, nb * rx1 - na * ry1);
      wr(o + 12, nb * rx2 - na * ry2);
    } else if (e[0] == 3) {
      std::copy(e, e + 8, o);
      wr(o + 8, s * (ca * v[0] - sa * v[1]));
      wr(o + 9, s * (sa * v[0] + ca * v[1]));
      wr(o + 10, s * v[2]);
      double t0 = v[3], t1 = v[4];
      // A full circle looks the same at any angle, so it is set to 0 and 2 pi exactly and keeps
      // its full span.
      if (std::fabs(t1 - t0 - kTwoPi) <= tol()) {
        t0 = 0.0;
        t1 = kTwoPi;
      } else {
        t0 += ta;
        t1 += ta;
        // Brings the end back under a full turn: an arc from 5 to 6 turned by 1 would be 6 to 7
        // and becomes -0.283 to 0.717.
        if (t1 > kTwoPi) {
          t0 -= kTwoPi;
          t1 -= kTwoPi;
        }
      }
      wr(o + 11, t0);
      wr(o + 12, t1);
    } else {
      std::copy(e, e + 8, o);
      for (int32_t i = 0; i < 5; ++i) wr(o + 8 + i, v[i]);
    }
    words += kTmplWords;
  }
  // The closing 0 needs one word beyond the entries, which the caller must include in the size of
  // tmpl.
  tmpl[words] = 0;
  return words;
}

// ---- the part -------------------------------------------------------------------------------

void dp_drw2012(const ELEM_REF& elref, const int32_t& /*one*/, int32_t* data, int32_t* filldata,
                int32_t& drawn, const int32_t& action, const int32_t& /*isdbl*/,
                const int32_t& filldbl) {
  dp_drwnote("dp_drw2012", elref, action);
  if (action != 0 || data == nullptr) return;
  const ELEM_REF mask = dp_partmask(elref);
  // Set before the pattern is checked, so a part whose pattern turns out to be unusable is still
  // reported as drawn.
  drawn = 1;
  int32_t font = 0, width = 0;
  dp_partprolog(data[0], action, font, width);
  if (filldata == nullptr) return;
  // The part: W, H, then tile entries up to a type word 0, each inside the block.
  const int32_t len = data[-1];
  if (len < 6) return;
  const double tw = word_getdbl(data + 1), th = word_getdbl(data + 3);
  int32_t nent = 0;
  // at counts from 1, so the first entry is at data + 5. One entry needs a length of at least 24.
  // An entry whose word 3 is not 5 ends the walk as well, since five reals are read from each.
  for (int32_t at = 6; at <= len - 1; at += kEntWords) {
    const int32_t* e = data + at - 1;
    if (e[0] == 0 || at + kEntWords - 1 > len - 1 || e[3] != 5) break;
    ++nent;
  }
  const Vals fv(filldata, filldbl);
  const std::vector<Loop> loops = read_loops(fv);
  const double ox = fv(6), oy = fv(7), ang = fv(8), scale = fv(9);
  // A tile or scale that is not positive and finite draws no pattern.
  auto good = [](double v) { return std::isfinite(v) && v > 0.0; };
  if (!good(tw) || !good(th) || !good(scale) || !std::isfinite(ang) || !std::isfinite(ox) ||
      !std::isfinite(oy))
    return;
  WorkList recs;
  int32_t nrec = 0;
  DP_PTBUF& buf = dp_ptbuf;
  for (size_t gi = 0; gi < loops.size();) {
    // A group is one loop with those after it up to the next of level 0: levels 0, 1, 2, 0, 1 make
    // two groups. Each has its own grid, pieces and runs.
    size_t ge = gi + 1;
    while (ge < loops.size() && loops[ge].level != 0) ++ge;
    const std::vector<Loop> g(loops.begin() + static_cast<std::ptrdiff_t>(gi),
                              loops.begin() + static_cast<std::ptrdiff_t>(ge));
    gi = ge;
    const Loop& outer = g.front();
    int64_t nvert = 0;
    for (const Loop& l : g) nvert += l.n();
    if (outer.n() < 1 || nent == 0) continue;
    double box[4] = {1e75, 1e75, -1e75, -1e75};
    for (int32_t k = 0; k < outer.n(); ++k) {
      box[0] = std::min(box[0], outer.pts[2 * k]);
      box[1] = std::min(box[1], outer.pts[2 * k + 1]);
      box[2] = std::max(box[2], outer.pts[2 * k]);
      box[3] = std::max(box[3], outer.pts[2 * k + 1]);
    }
    // The loop's own box is kept for choosing cells, as box is widened next to place the grid.
    const double lbox[4] = {box[0], box[1], box[2], box[3]};
    // Moves the low corner by the pattern origin, never upwards, so the box stays covered. With
    // width 10 and origin 3, a corner at 20 moves to 13, and at scale 1 and angle 0 tiles then
    // start at 13, 23 and so on.
    const double mx = std::fmod(ox, tw), my = std::fmod(oy, th);
    box[0] += mx <= 0.0 ? mx : -(tw - mx);
    box[1] += my <= 0.0 ? my : -(th - my);
    WorkList tmpl;
    // A failed request gives up the whole part, while a group with nothing to draw is just passed
    // over; the lists free themselves either way.
    if (!tmpl.take(int64_t{kTmplWords} * nent + 1)) return;
    DP_PATGRID grid{};
    const int32_t twords = dp_pattmpl(tmpl.words(), ang, scale, tw, th, grid, box, data + 5, nent);
    if (twords == 0) continue;
    // Grid counts along the grid axes.
    auto count = [](double span, double step) -> int64_t {
      const double q = span / step;
      // Tested before the conversion, as a quotient that is not finite or too large has no integer
      // value. The count rounds up: span 25 with step 10 gives 3, span 20 gives 2.
      if (!std::isfinite(q) || q > 1e12) return -1;
      int64_t c = static_cast<int64_t>(q);
      if (static_cast<double>(c) * step < span) ++c;
      return c;
    };
    const double ul = std::hypot(grid.u[0], grid.u[1]), vl = std::hypot(grid.v[0], grid.v[1]);
    const int64_t cols = count(std::hypot(grid.p3[0] - grid.p1[0], grid.p3[1] - grid.p1[1]), ul);
    const int64_t rows = count(std::hypot(grid.p2[0] - grid.p3[0], grid.p2[1] - grid.p3[1]), vl);
    // Each count alone first: two counts near 1e12 would overflow their product.
    if (cols < 0 || rows < 0 || cols > DP_PATCELLS || rows > DP_PATCELLS ||
        cols * rows > DP_PATCELLS)
      continue;
    // Cell selection: cells meeting the outer loop, inside it, or holding it.
    std::vector<double> origins;
    const int32_t on = outer.n();
    for (int64_t j = 0; j < rows; ++j) {
      for (int64_t i = 0; i < cols; ++i) {
        const double O[2] = {
            grid.p1[0] + static_cast<double>(i) * grid.u[0] + static_cast<double>(j) * grid.v[0],
            grid.p1[1] + static_cast<double>(i) * grid.u[1] + static_cast<double>(j) * grid.v[1]};
        const double cell[8] = {O[0],
                                O[1],
                                O[0] + grid.u[0],
                                O[1] + grid.u[1],
                                O[0] + grid.u[0] + grid.v[0],
                                O[1] + grid.u[1] + grid.v[1],
                                O[0] + grid.v[0],
                                O[1] + grid.v[1]};
        double cb[4] = {cell[0], cell[1], cell[0], cell[1]};
        for (int32_t k = 1; k < 4; ++k) {
          cb[0] = std::min(cb[0], cell[2 * k]);
          cb[1] = std::min(cb[1], cell[2 * k + 1]);
          cb[2] = std::max(cb[2], cell[2 * k]);
          cb[3] = std::max(cb[3], cell[2 * k + 1]);
        }
        // A cell apart from the loop's box can meet none of the tests below.
        if (cb[2] < lbox[0] || cb[0] > lbox[2] || cb[3] < lbox[1] || cb[1] > lbox[3]) continue;
        bool sel = false;
        // Once no cell side crosses the loop, one point of each is enough: the cell's origin tells
        // whether the cell is within the loop, the loop's first point whether the loop is within
        // the cell.
        for (int32_t e = 0; e < 4 && !sel; ++e) {
          const int32_t f2 = (e + 1) % 4;
          const double ce[4] = {cell[2 * e], cell[2 * e + 1], cell[2 * f2], cell[2 * f2 + 1]};
          for (int32_t k = 0; k < on && !sel; ++k) {
            const int32_t kj = k + 1 < on ? k + 1 : 0;
            const double le[4] = {outer.pts[2 * k], outer.pts[2 * k + 1], outer.pts[2 * kj],
                                  outer.pts[2 * kj + 1]};
            int32_t met = 0, onb = 0, ona = 0;
            double x = 0.0, y = 0.0;
            dp_segx2(ce, le, met, x, y, onb, ona);
            sel = met != 0 && ona != 0 && onb != 0;
          }
        }
        int32_t in = 0, vx = 0, ed = 0;
        if (!sel) {
          dp_ptinbnd(outer.pts.data(), on, 2, O[0], O[1], in, vx, ed);
          sel = in != 0;
        }
        if (!sel) {
          dp_ptinbnd(cell, 4, 2, outer.pts[0], outer.pts[1], in, vx, ed);
          sel = in != 0;
        }
        if (sel) origins.insert(origins.end(), {O[0], O[1]});
      }
    }
    const int64_t ncells = static_cast<int64_t>(origins.size() / 2);
    WorkList pieces;
    if (!pieces.take(twords * ncells + 1)) {
      if (ncells > 0) return;
      continue;
    }
    int32_t* pl = pieces.words();
    int64_t at = 0;
    for (int64_t c = 0; c < ncells; ++c) {
      const double Ox = origins[2 * c], Oy = origins[2 * c + 1];
      for (int32_t t = 0; t < twords; t += kTmplWords) {
        int32_t* o = pl + at;
        std::copy(tmpl.words() + t, tmpl.words() + t + kTmplWords, o);
        if (o[0] == 2) {
          const double la = rd(o + 8), lb = rd(o + 9);
          wr(o + 10, rd(o + 10) + la * Ox + lb * Oy);
          wr(o + 11, rd(o + 11) + lb * Ox - la * Oy);
          wr(o + 12, rd(o + 12) + lb * Ox - la * Oy);
        } else if (o[0] == 3) {
          wr(o + 8, rd(o + 8) + Ox);
          wr(o + 9, rd(o + 9) + Oy);
        }
        at += kTmplWords;
      }
    }
    pl[at] = 0;
    WorkList cuts;
    // A piece needs its start, at most two cuts per loop edge and its end, or 2 * nvert + 2
    // entries, so this is enough: 20 for a square that can use 10.
    const int64_t cap = 4 * nvert + 4;  // entries of three words
    if (!cuts.take(3 * cap)) return;
    auto* ents = static_cast<Ent*>(static_cast<void*>(cuts.words()));
    // The count starts again for each group, while the block of recs is kept and used again.
    nrec = 0;
    buf.n = 0;
    buf.npl = 0;
    GroupDraw gd(mask, recs, nrec);
    bool ok = true;
    for (int64_t p = 0; ok && pl[p] != 0; p += kTmplWords) ok = gd.piece(pl + p, g, ents, cap);
    // The buffered plain lines go out even after a failure, and ahead of the recorded runs, which
    // bring their own font and width.
    if (buf.n > 1) dp_partflush(mask);
    buf.n = 0;
    if (!ok) return;
    draw_runs(elref, mask, data[0], recs.words(), nrec);
  }
}
