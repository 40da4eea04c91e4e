#include "display/fills/dptabinit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "display/dpcollect.h"
#include "display/dspstat.h"

namespace {

constexpr float kCoincide = 0.0001f;
constexpr float kAccept = 0.01f;

struct Chain {
  int32_t piece, entry;  // entry end: 1 first point, 2 last point
};

// Cells of the end point index: the acceptance (0.01) wide, so every end within it of a
// point lies in the 3 x 3 cells around that point's cell.
struct Key {
  int64_t k;
  int32_t end;  // 2 * piece + end - 1
};
inline int64_t cell(float v) {
  const double c = std::floor(static_cast<double>(v) / kAccept);
  if (std::isnan(c)) return 0;
  return c < -1e15 ? -1000000000000000 : (c > 1e15 ? 1000000000000000 : static_cast<int64_t>(c));
}
inline int64_t key(int64_t i, int64_t j) {
  return static_cast<int64_t>(static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull ^
                              static_cast<uint64_t>(j));
}

inline int32_t end_index(int32_t piece, int32_t end) {
  return end == 1 ? dp_coll.first[piece] : dp_coll.last[piece];
}

// Appends the points of a piece from index a towards index b (1-based, b excluded when
// skip_last) to the loop being built; false when the point table is full.
bool put_points(int32_t a, int32_t b, bool skip_last, int32_t& at) {
  DSPSTAT& d = dspstat;
  const int32_t step = b >= a ? 1 : -1;
  const int32_t stop = skip_last ? b : b + step;
  for (int32_t i = a; i != stop; i += step) {
    if (at >= DP_MAXLOOPPTS) return false;
    d.loop_x[at] = dp_coll.x[i - 1];
    d.loop_y[at] = dp_coll.y[i - 1];
    ++at;
  }
  return true;
}

// Closes the loop that runs from the table's end before it to at; a loop of 2 points or fewer
// is taken back. False when the loop table is full.
bool close_loop(int32_t start, int32_t& at) {
  DSPSTAT& d = dspstat;
  if (at - start <= 2) {
    at = start;
    return true;
  }
  if (d.loop_count >= DP_MAXLOOPS) {
    at = start;
    return false;
  }
  d.loop_end[d.loop_count++] = at;
  return true;
}

}  // namespace

void dp_tabinit(int32_t& status) {
  DSPSTAT& d = dspstat;
  const int32_t np = d.piece_count < 0 ? 0 : std::min(d.piece_count, DP_COLLPIECES);
  int32_t* mark = d.piece_mark;
  d.loop_count = 0;
  int32_t at = 0;  // points in the loop table
  int32_t used = 0;
  status = 0;
  auto done = [&] { status = d.loop_count == 0 ? 1 : 0; };

  // Closed pieces.
  for (int32_t p = 0; p < np; ++p) {
    const int32_t f = dp_coll.first[p], l = dp_coll.last[p];
    mark[p] = l - f + 1;
    if (f < 1 || l < f || l > DP_COLLPTS) {  // empty piece
      mark[p] = -1;
      ++used;
      continue;
    }
    if (std::fabs(dp_coll.x[f - 1] - dp_coll.x[l - 1]) < kCoincide &&
        std::fabs(dp_coll.y[f - 1] - dp_coll.y[l - 1]) < kCoincide) {
      if (l - f + 1 > 2) {
        const int32_t start = at;
        if (!put_points(f, l, true, at) || !close_loop(start, at)) {
          status = 2;
          return;
        }
      }
      mark[p] = -1;
      ++used;
    }
  }

  // An index of the free pieces' end points by cells of the acceptance's size.
  std::vector<Key> index;
  for (int32_t p = 0; p < np; ++p) {
    if (mark[p] == -1) continue;
    for (int32_t e = 1; e <= 2; ++e) {
      const int32_t i = end_index(p, e);
      index.push_back(Key{key(cell(dp_coll.x[i - 1]), cell(dp_coll.y[i - 1])), 2 * p + e - 1});
    }
  }
  std::sort(index.begin(), index.end(), [](const Key& a, const Key& b) { return a.k < b.k; });
  std::vector<int32_t> cands;
  std::vector<int32_t> entry(static_cast<size_t>(np), 0);
  std::vector<Chain> stack;
  stack.reserve(64);
  // Pieces before the last chain's first piece are all used, so the search for the next
  // first piece goes on from there.
  int32_t p0 = 0;
  while (used < np) {
    // A new chain from the first piece left, entered at its last point.
    while (mark[p0] == -1) ++p0;
    stack.clear();
    stack.push_back(Chain{p0, 2});
    mark[p0] = -2;
    entry[p0] = 2;
    while (!stack.empty()) {
      const Chain cur = stack.back();
      const int32_t fi = end_index(cur.piece, cur.entry == 1 ? 2 : 1);
      const float fx = dp_coll.x[fi - 1], fy = dp_coll.y[fi - 1];
      float tol = kAccept;
      int32_t best = -1, best_end = 0;
      // Only ends in the cells around the free end can lie within the acceptance; they are
      // tried in piece order, first point before last, as a search of every piece would.
      cands.clear();
      const int64_t cx = cell(fx), cy = cell(fy);
      for (int64_t i = cx - 1; i <= cx + 1; ++i)
        for (int64_t j = cy - 1; j <= cy + 1; ++j) {
          auto [lo, hi] = std::equal_range(index.begin(), index.end(), Key{key(i, j), 0},
                                           [](const Key& a, const Key& b) { return a.k < b.k; });
          for (auto it = lo; it != hi; ++it) cands.push_back(it->end);
        }
      std::sort(cands.begin(), cands.end());
      for (const int32_t c : cands) {
        const int32_t q = c / 2, e = c % 2 + 1;
        if (mark[q] == -1 || q == cur.piece) continue;
        // A piece of the chain is met only at the end the chain entered it by: its other end
        // already joins the next piece.
        if (mark[q] == -2 && entry[q] != e) continue;
        const int32_t i = end_index(q, e);
        const float dx = std::fabs(dp_coll.x[i - 1] - fx), dy = std::fabs(dp_coll.y[i - 1] - fy);
        if (dx < tol && dy < tol) {
          best = q;
          best_end = e;
          tol = std::max(dx, dy);
          if (dx < kCoincide && dy < kCoincide) break;
        }
      }
      if (best < 0) {
        // A dead end: the piece is dropped.
        mark[cur.piece] = -1;
        ++used;
        stack.pop_back();
        continue;
      }
      if (mark[best] == -2) {
        // A cycle closes: the pieces from the candidate up to the top form a loop.
        size_t from = stack.size();
        while (from > 0 && stack[from - 1].piece != best) --from;
        --from;
        const int32_t start = at;
        bool ok = true;
        for (size_t k = from; k < stack.size() && ok; ++k) {
          const Chain& c = stack[k];
          ok = put_points(end_index(c.piece, c.entry), end_index(c.piece, c.entry == 1 ? 2 : 1),
                          true, at);
        }
        for (size_t k = from; k < stack.size(); ++k) {
          mark[stack[k].piece] = -1;
          ++used;
        }
        stack.resize(from);
        if (!ok || !close_loop(start, at)) {
          status = 2;
          return;
        }
        continue;
      }
      mark[best] = -2;
      entry[best] = best_end;
      stack.push_back(Chain{best, best_end});
    }
  }
  done();
}

void dp_loopsget(int32_t& nloops, std::vector<int32_t>& counts, std::vector<float>& x,
                 std::vector<float>& y, int32_t& status) {
  dp_tabinit(status);
  nloops = 0;
  counts.clear();
  x.clear();
  y.clear();
  if (status != 0) return;
  const DSPSTAT& d = dspstat;
  nloops = d.loop_count;
  int32_t prev = 0;
  for (int32_t k = 0; k < nloops; ++k) {
    counts.push_back(d.loop_end[k] - prev);
    prev = d.loop_end[k];
  }
  x.assign(d.loop_x, d.loop_x + prev);
  y.assign(d.loop_y, d.loop_y + prev);
}
