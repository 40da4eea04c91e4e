// Traversal of the posted structures and what it feeds: drawing into the workstation's
// Cairo image, picking and locating at a device point, raster save and restore, PNG output.
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "phigs/phigs_impl.h"

namespace phigs_impl {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A position or a vector in image pixels, x to the right and y downward, unless a comment says
// otherwise. No sentinel exists for a point that could not be mapped; Traverser::point reports
// that through its return value.
struct Pt {
  double x, y;
};

// Traversal state: the standard's inherited attributes with their default values.
struct Attr {
  // A posted root starts from these defaults, and an executed structure starts from a copy of its
  // caller's values. A member added here must also be compared in same_attr, because kept
  // traversal results are reused when two states compare equal there.
  int32_t line_ci = 1, line_type = 1;
  double lwsc = 1;
  int32_t mk_ci = 1, mk_type = 3;
  double mksc = 1;
  int32_t text_ci = 1;
  double chh = 0.01, chxp = 1, chsp = 0, upx = 0, upy = 1, skew = 0;
  // Text precision: 0 string (fixed cells), 1 char, 2 stroke. A structure network that sets
  // none is drawn in the proportional face, as every text was before precision counted.
  int32_t txpr = 2;
  int32_t tah = 0, tav = 0;
  double anno_h = 0.01;
  int32_t aah = 0, aav = 0;
  int32_t int_ci = 1, int_style = 0, int_index = 1;
  int32_t edge_flag = 0, edge_type = 1, edge_ci = 1;
  double ewsc = 1;
  int32_t pickid = 0;
  // The highlighting colour index of the extension call (-1: none set); what the
  // highlighting filter selects is drawn in it.
  int32_t hl_ci = -1;
  std::vector<int32_t> names;
  // A point is taken through lmt first, then gmt, then the view. Traverser keeps that product in
  // full_, so a change of either matrix has to be followed by compose().
  Mat4 gmt = identity(), lmt = identity();
  // Modelling clipping: the half-planes in image pixels (point, inward normal) and the
  // indicator.
  std::vector<std::array<double, 4>> mclip;
  // Clipping takes effect when this is 1 and mclip holds at least one half-plane; an empty mclip
  // clips nothing, whatever the indicator says.
  int32_t mcli = 0;
};

// One step of the path from a posted structure down to the element being visited. elem counts from
// 1 within its structure and is 0 until the first element is reached; pickid is the one in force
// at that level.
struct Level {
  int32_t strid, pickid, elem;
};

// What a primitive looks like on the device, handed to a sink.
struct Text {
  Pt origin;     // pixel position of the text point
  Pt base, up;   // pixel vectors of one character height along the baseline and upward
  double width;  // character expansion applied to base already; spacing in heights
  std::string utf8;
  int32_t h, v;  // alignment
  // String precision: one character per cell, the cells pitch apart along the base line.
  bool cells = false;
  Pt pitch{0, 0};
};

// The characters of a UTF-8 text, one string each.
std::vector<std::string> utf8_chars(const std::string& s) {
  std::vector<std::string> out;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80 || out.empty())
      out.emplace_back(1, static_cast<char>(c));
    else
      out.back().push_back(static_cast<char>(c));
  }
  return out;
}

// Where the middle of the first cell of a string-precision text of n cells lies, in cells
// from the text point along the pitch: 0 for alignment normal and left, half the row back
// for centre, the whole row back for right.
double first_cell(int32_t h, size_t n) {
  const double row = static_cast<double>(n);
  if (h == 2) return 0.5 - 0.5 * row;
  if (h == 3) return 0.5 - row;
  return 0.0;
}

// The receiving end of a traversal. Traverser hands over primitives already in pixels, clipped to
// the modelling volume and filtered for visibility; drawing, picking and listing differ just in
// the sink. The point vectors are the traverser's working buffers, refilled for later primitives,
// so a sink that needs them afterwards has to copy them.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void polyline(const Attr& a, const std::vector<Pt>& p, bool hilite) = 0;
  virtual void markers(const Attr& a, const std::vector<Pt>& p, bool hilite) = 0;
  virtual void fill(const Attr& a, const std::vector<Pt>& p, const std::vector<size_t>& ends,
                    bool filled_by_line_attrs, bool hilite) = 0;
  virtual void text(const Attr& a, const Text& t, bool hilite) = 0;
  // Set by the Traverser constructor to that traverser's own path. It is valid while the traverser
  // lives, and its contents change with each element, so a sink copies the path if it wants to
  // keep it.
  std::vector<Level>* path = nullptr;
  bool pickable = true;
};

// Turns UTF-16 units, one per int32_t with the upper bits dropped, into UTF-8. A zero unit ends
// the text. A surrogate without its partner becomes U+FFFD, so the result stays well-formed.
std::string utf8_of(const std::vector<int32_t>& units) {
  std::string out;
  for (size_t k = 0; k < units.size(); ++k) {
    uint32_t c = static_cast<uint16_t>(units[k]);
    if (c >= 0xD800 && c <= 0xDBFF && k + 1 < units.size()) {
      uint32_t lo = static_cast<uint16_t>(units[k + 1]);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // Joins a surrogate pair. For D83D DE00 the high part gives 0x3D << 10 = 0xF400 and the
        // low part 0x200, so c = 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++k steps over the
        // low unit, which is used up.
        c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        ++k;
      } else {
        // k stays where it is: the unit after the lone high surrogate is an ordinary one and is
        // decoded in the next round.
        c = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c == 0) break;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Latin-1 codes equal the first 256 Unicode code points, so each byte can go through utf8_of as a
// unit of its own. A zero byte ends the text there too.
std::string latin1_utf8(const std::string& s) {
  std::vector<int32_t> u;
  for (unsigned char c : s) u.push_back(c);
  return utf8_of(u);
}

// Switches between walking large structures by runs with kept results and walking them element by
// element. traverse_by_runs changes it for the whole process.
bool runs_on = true;

// The corners of the box a pick takes for a text: the character cells along the base line,
// about 0.6 heights a character, or the row of cells of a string-precision text.
void text_box(const Text& t, Pt box[4]) {
  size_t n = 0;
  for (unsigned char c : t.utf8)
    if ((c & 0xC0) != 0x80) ++n;
  double len = 0.6 * static_cast<double>(n);
  double dx = t.h == 2 ? -len / 2 : (t.h == 3 ? -len : 0);
  Pt along = t.base;
  if (t.cells) {
    along = t.pitch;
    len = static_cast<double>(n);
    // first_cell gives the middle of the first cell, and the box starts half a cell earlier. Four
    // centred cells give -1.5 - 0.5 = -2, so the box runs from -2 to 2 pitches around the text
    // point.
    dx = first_cell(t.h, n) - 0.5;
  }
  int k = 0;
  for (auto [u, v] : {std::pair{0.0, 0.0}, {len, 0.0}, {len, 1.0}, {0.0, 1.0}})
    box[k++] = {t.origin.x + along.x * (u + dx) + t.up.x * v,
                t.origin.y + along.y * (u + dx) + t.up.y * v};
}

// How far beyond its point a marker is picked.
double marker_pad(const Attr& a) {
  return std::max(1.0, 3.0 * a.mksc);
}

// A rectangle in pixels holding points, each with a margin; one not finite leaves it
// unbounded.
struct Extent {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false, unbounded = false;
  // Once unbounded is set it stays set, and farther() then answers false, so a run with a
  // coordinate that cannot be bounded is walked on every pick instead of being passed over.
  void add(Pt p, double pad) {
    if (unbounded) return;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(pad)) {
      unbounded = true;
      return;
    }
    if (!any) {
      x0 = p.x - pad, x1 = p.x + pad, y0 = p.y - pad, y1 = p.y + pad;
      any = true;
      return;
    }
    x0 = std::min(x0, p.x - pad), x1 = std::max(x1, p.x + pad);
    y0 = std::min(y0, p.y - pad), y1 = std::max(y1, p.y + pad);
  }
  // Adding two opposite corners is enough to take in the other rectangle, whose margins are
  // already part of its edges. An empty rectangle changes nothing.
  void add(const Extent& e) {
    if (e.unbounded) unbounded = true;
    if (unbounded || !e.any) return;
    add(Pt{e.x0, e.y0}, 0.0);
    add(Pt{e.x1, e.y1}, 0.0);
  }
  // Whether every point of the rectangle lies farther than `r` from p, with a margin well
  // above the rounding of the distances the pick computes.
  bool farther(Pt p, double r) const {
    if (unbounded) return false;
    if (!any) return true;
    const double dx = std::max({x0 - p.x, 0.0, p.x - x1}), dy = std::max({y0 - p.y, 0.0, p.y - y1});
    const double scale = 1.0 + std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0), std::fabs(y1),
                                         std::fabs(p.x), std::fabs(p.y), r});
    return std::hypot(dx, dy) > r + 1e-9 * scale;
  }
};

// Compares the bytes instead of using ==, so a NaN equals itself and a state holding one can still
// match its kept copy. 0.0 and -0.0 count as different, which costs at most a repeated walk.
bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same_bits(const Mat4& a, const Mat4& b) {
  return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Two traversal states alike bit for bit (a traversal from either does the same).
bool same_attr(const Attr& x, const Attr& y) {
  // Stops the build when the size of Attr changes, as a reminder to extend the comparisons below.
  // A member left out here would let a kept result be reused for a state that would give another
  // one.
  static_assert(sizeof(Attr) == 472, "same_attr compares every member of Attr");
  const bool ints = x.line_ci == y.line_ci && x.line_type == y.line_type && x.mk_ci == y.mk_ci &&
                    x.mk_type == y.mk_type && x.text_ci == y.text_ci && x.txpr == y.txpr &&
                    x.tah == y.tah && x.tav == y.tav && x.aah == y.aah && x.aav == y.aav &&
                    x.int_ci == y.int_ci && x.int_style == y.int_style &&
                    x.int_index == y.int_index && x.edge_flag == y.edge_flag &&
                    x.edge_type == y.edge_type && x.edge_ci == y.edge_ci && x.pickid == y.pickid &&
                    x.hl_ci == y.hl_ci && x.mcli == y.mcli;
  if (!ints) return false;
  for (auto [p, q] : {std::pair{x.lwsc, y.lwsc},
                      {x.mksc, y.mksc},
                      {x.chh, y.chh},
                      {x.chxp, y.chxp},
                      {x.chsp, y.chsp},
                      {x.upx, y.upx},
                      {x.upy, y.upy},
                      {x.skew, y.skew},
                      {x.anno_h, y.anno_h},
                      {x.ewsc, y.ewsc}})
    if (!same_bits(p, q)) return false;
  if (x.names != y.names || !same_bits(x.gmt, y.gmt) || !same_bits(x.lmt, y.lmt)) return false;
  if (x.mclip.size() != y.mclip.size()) return false;
  return x.mclip.empty() ||
         std::memcmp(x.mclip.data(), y.mclip.data(), x.mclip.size() * sizeof x.mclip[0]) == 0;
}

// What a traversal keeps of a run or a group of runs, and with the traversal's context and
// state it was walked in.
struct Kept {
  uint64_t context = 0;       // see context_id
  std::vector<int32_t> path;  // the structures being walked, the run's own last
  Attr entry, exit;           // the state before and after
  Extent extent;              // of all it handed to the sink
};

// Hangs on a run of the element store as its memo and is recovered by static_cast in run and
// group, so the memos of these stores must hold this type alone. run is valid while version equals
// the run's version, and over while the listed versions equal those of the group.
struct RunExtent : RunMemo {
  uint64_t version = 0;  // of the run when it was walked
  Kept run;
  // A run that starts a group: the versions of the group's runs, and what was kept of it.
  std::vector<uint64_t> group;
  std::unique_ptr<Kept> over;
};

// A number for everything outside the structures that a traversal's result depends on: the
// view's transformation into pixels, the workstation transformation and the invisibility
// filter. Equal numbers mean equal contexts.
uint64_t context_id(const Workstation& w, const Mat4& view) {
  struct Context {
    Mat4 view;
    double ws[4];
    std::vector<int32_t> incl, excl;
    uint64_t id;
  };
  static std::vector<Context> known;
  static uint64_t next = 0;
  // Annotation text uses the workstation transformation directly, apart from the combined view
  // matrix, so both have to match.
  double ws[4];
  ws_transform(w, ws[0], ws[1], ws[2], ws[3]);
  for (const Context& c : known)
    if (same_bits(c.view, view) && std::memcmp(c.ws, ws, sizeof ws) == 0 &&
        c.incl == w.invis.incl && c.excl == w.invis.excl)
      return c.id;
  // Holds at most 16 contexts and drops the oldest. Numbers are not handed out twice, so a context
  // that comes back after being dropped gets a new one: its results are walked again rather than
  // confused with those of another context.
  if (known.size() >= 16) known.erase(known.begin());
  known.push_back(Context{view, {ws[0], ws[1], ws[2], ws[3]}, w.invis.incl, w.invis.excl, ++next});
  return next;
}

// NPC to image pixels: x right, y down.
Mat4 npc_to_image(const Workstation& w) {
  double sx, sy, tx, ty;
  ws_transform(w, sx, sy, tx, ty);
  Mat4 a = identity();
  a.m[0][0] = sx;
  a.m[0][3] = tx;
  a.m[1][1] = sy;
  a.m[1][3] = ty;
  return a;
}

// Walks the structures posted to a view with a current state, maps their primitives to pixels and
// passes them to the sink. full_, visible_ and hilite_ are derived from the state in hand, so
// whatever replaces that state must call compose() and flags() again. References to the
// workstation and the sink are held, so both must outlive the traverser.
class Traverser {
 public:
  Traverser(const Workstation& w, Sink& sink) : w_(w), sink_(sink) { sink_.path = &path_; }

  // Only the runs whose elements could come within `aperture` of `at` are walked.
  void probe(Pt at, double aperture) {
    probe_ = true;
    at_ = at;
    aperture_ = aperture;
  }

  // v must be a valid index into the view table. context_ is computed from view_, so it follows
  // it. Posted structures are independent of one another: each begins with a fresh Attr.
  void view(int32_t v) {
    const View& vw = w_.views[v];
    view_ = mul(npc_to_image(w_), mul(vw.map, vw.orient));
    context_ = context_id(w_, view_);
    for (const Posted& p : w_.posted[v]) {
      Attr a;
      walk(p.strid, a, 0);
    }
  }

 private:
  void compose(const Attr& a) { full_ = mul(view_, mul(a.gmt, a.lmt)); }

  // Maps a modelling point to pixels, dividing by the homogeneous coordinate. The negated test
  // also turns away a NaN divisor. On false the caller drops the point or the whole primitive, and
  // out may hold values that are not finite.
  bool point(double x, double y, double z, Pt& out) const {
    const auto& m = full_.m;
    double wv = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3];
    if (!(std::fabs(wv) > 1e-300)) return false;
    out.x = (m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]) / wv;
    out.y = (m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]) / wv;
    return std::isfinite(out.x) && std::isfinite(out.y);
  }

  // The filters are evaluated here, when the name set or the state changes, and primitives just
  // read the two results.
  void flags(const Attr& a) {
    visible_ = !w_.invis.matches(a.names);
    hilite_ = w_.hilite.matches(a.names);
  }

  // Keeps a.names sorted and free of duplicates, so adding a present name or removing an absent
  // one does nothing. same_attr relies on the order: equal sets reached by different routes
  // compare equal as vectors.
  void add_names(Attr& a, const std::vector<int32_t>& n, bool add) {
    for (int32_t v : n) {
      auto it = std::lower_bound(a.names.begin(), a.names.end(), v);
      bool there = it != a.names.end() && *it == v;
      if (add && !there) a.names.insert(it, v);
      if (!add && there) a.names.erase(it);
    }
    flags(a);
  }

  // Nine numbers are a 3x3 matrix and sixteen a 4x4 one, both row by row. An element with another
  // count leaves the transformation as it was.
  void transform_el(Attr& a, const Elem& e) {
    Mat4 m = identity();
    if (e.r.size() == 9) {
      float f[3][3];
      for (int k = 0; k < 9; ++k) f[k / 3][k % 3] = e.r[static_cast<size_t>(k)];
      m = from3(f);
    } else if (e.r.size() == 16) {
      float f[4][4];
      for (int k = 0; k < 16; ++k) f[k / 4][k % 4] = e.r[static_cast<size_t>(k)];
      m = from4(f);
    } else {
      return;
    }
    if (e.type == PHIGS_EL_GLOBAL_TRAN || e.type == PHIGS_EL_GLOBAL_TRAN3) {
      a.gmt = m;
    } else {
      // Take a shift by 1 in lmt and a scaling by 2 in m, and the point x = 3. Type 0 applies m
      // after lmt and gives 2 * (3 + 1) = 8; type 1 applies m first and gives 2 * 3 + 1 = 7; other
      // types replace lmt and give 6. An element without a type replaces.
      int32_t ct = e.i.empty() ? 2 : e.i[0];
      a.lmt = ct == 0 ? mul(m, a.lmt) : ct == 1 ? mul(a.lmt, m) : m;
    }
    compose(a);
  }

  // The state comes by value, so what a structure sets ends with it and does not reach the caller.
  // full_, visible_ and hilite_ are members, however, and are left as the child set them; the
  // caller has to restore those itself, as the execute case in element() does.
  void walk(int32_t id, Attr a, int depth) {
    if (depth >= kMaxDepth) return;
    for (const Level& l : path_)
      if (l.strid == id) return;  // a cycle: the network is not traversed again
    const Structure* s = find_structure(id);
    if (s == nullptr) return;
    s->watched = true;
    // Each level that is pushed is popped at the end of this function. The returns above come
    // before the push, so a refused or unknown structure leaves the path untouched.
    path_.push_back(Level{id, a.pickid, 0});
    compose(a);
    flags(a);
    const ElemStore& el = s->elems();
    if (!runs_on || el.size() <= kPlainWalk) {
      size_t first = 0;
      for (size_t i = 0; i < el.run_count(); ++i) {
        const auto vals = el.values(i);
        elements(vals, first, a, depth);
        first += vals.size();
      }
    } else {
      const size_t count = el.run_count();
      for (size_t i = 0; i < count;) {
        // A group reaches from i up to the next run that leads() picks. With 70 runs and leaders
        // at 20 and 55 the groups are [0, 20), [20, 55) and [55, 70); the first run opens a group
        // whether it is a leader or not.
        size_t j = i + 1;
        while (j < count && !leads(el.version(j))) ++j;
        group(el, i, j, a, depth);
        i = j;
      }
    }
    path_.pop_back();
  }

  // The elements of one run, the first of them at position `first`.
  void elements(std::span<const Elem> run, size_t first, Attr& a, int depth) {
    for (size_t k = 0; k < run.size(); ++k) {
      // Positions run through the whole structure, not the run: in a run that starts at 64 the
      // element with k = 2 gets number 67. PickSink reports this number, so it is set before the
      // element is handled.
      path_.back().elem = static_cast<int32_t>(first + k) + 1;
      element(a, run[k], depth);
    }
  }

  // Runs of a large structure's elements. What the last traversal of a run in the same
  // context and from the same state found is kept with it: the state after the run and the
  // extent of everything it handed to the sink, in pixels. A pick passes over a run whose
  // extent lies farther than the aperture from the pick point (nothing in it could be
  // taken) and goes on with the kept state; everything else walks the run, and keeps what it
  // found when nothing was kept for this context and state. The same is kept for groups of
  // runs: a group starts at a run whose version is picked by its hash (about one in
  // kGroup), so a change of one run changes at most the groups next to it.
  static constexpr size_t kPlainWalk = 2 * ElemKeys::kRun;
  static constexpr uint64_t kGroup = 32;

  // Mixes the version thoroughly before taking the remainder, so neighbouring version numbers do
  // not produce evenly spaced leaders. The answer depends on the run's version alone, which leaves
  // group boundaries elsewhere in the structure in place when one run changes.
  static bool leads(uint64_t version) {
    uint64_t z = version + 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return (z ^ (z >> 31)) % kGroup == 0;
  }

  bool holds(const Kept& k, const Attr& a) const {
    return k.context == context_ && same_path(k.path) && same_attr(k.entry, a);
  }
  // Passes over what `k` covers when a pick could take nothing in it.
  bool pass(const Kept& k, Attr& a) {
    if (!probe_ || !k.extent.farther(at_, aperture_)) return false;
    // The skipped extent still counts towards the enclosing run or group. Without this line that
    // group would be kept with too small an extent, and a later pick could pass over something
    // within reach.
    held_.add(k.extent);
    // Leaves the traversal as a real walk of the run would have: state, pick identifier on the
    // path, combined matrix and filter results. elem is not touched, since the next element
    // visited sets it.
    a = k.exit;
    path_.back().pickid = a.pickid;
    compose(a);
    flags(a);
    return true;
  }
  // Must be called while held_ still holds just what the run or group itself contributed, before
  // the outer extent is put back.
  void keep(Kept& k, Attr&& entry, const Attr& exit) {
    k.context = context_;
    k.path.clear();
    for (const Level& l : path_) k.path.push_back(l.strid);
    k.entry = std::move(entry);
    k.exit = exit;
    k.extent = held_;
  }

  // Walks one run, or passes over it. held_ is set aside and emptied so that it collects this run
  // alone, then merged back into the outer extent. The cycle test in walk keeps a nested execute
  // from coming back to this run while m points at its memo.
  void run(const ElemStore& el, size_t index, Attr& a, int depth) {
    const auto r = el.run(index);
    auto* m = static_cast<RunExtent*>(r.memo.get());
    const bool kept = m != nullptr && m->version == r.version && holds(m->run, a);
    if (kept && pass(m->run, a)) return;
    Extent outer = held_;
    held_ = Extent{};
    Attr entry;
    // The walk changes a, so the entry state has to be copied beforehand. The copy is made just
    // when a result will be stored, as Attr carries vectors and matrices.
    if (!kept) entry = a;
    elements(el.values(index), r.first, a, depth);
    if (!kept) {
      if (m == nullptr) {
        r.memo = std::make_unique<RunExtent>();
        m = static_cast<RunExtent*>(r.memo.get());
      }
      m->version = r.version;
      keep(m->run, std::move(entry), a);
    }
    outer.add(held_);
    held_ = outer;
  }

  // The runs [first, last), a group kept with its first run.
  void group(const ElemStore& el, size_t first, size_t last, Attr& a, int depth) {
    if (last - first < 2) return run(el, first, a, depth);
    auto* m = static_cast<RunExtent*>(el.run(first).memo.get());
    bool kept =
        m != nullptr && m->over != nullptr && m->group.size() == last - first && holds(*m->over, a);
    for (size_t k = first; kept && k < last; ++k) kept = m->group[k - first] == el.version(k);
    if (kept && pass(*m->over, a)) return;
    Extent outer = held_;
    held_ = Extent{};
    Attr entry;
    if (!kept) entry = a;
    for (size_t k = first; k < last; ++k) run(el, k, a, depth);
    if (!kept) {
      // The pointer taken above may have been null, because on a first traversal it is run() that
      // creates the memo. Fetching it again after the loop makes sure there is one to write to.
      m = static_cast<RunExtent*>(el.run(first).memo.get());  // the first run keeps one now
      m->group.clear();
      for (size_t k = first; k < last; ++k) m->group.push_back(el.version(k));
      if (m->over == nullptr) m->over = std::make_unique<Kept>();
      keep(*m->over, std::move(entry), a);
    }
    outer.add(held_);
    held_ = outer;
  }

  bool same_path(const std::vector<int32_t>& p) const {
    if (p.size() != path_.size()) return false;
    for (size_t k = 0; k < p.size(); ++k)
      if (p[k] != path_[k].strid) return false;
    return true;
  }

  // The points count without a margin for the line width. That matches PickSink, which measures
  // the distance to the middle of the line, whatever its width.
  void emit_polyline(const Attr& a, const std::vector<Pt>& p) {
    for (const Pt& q : p) held_.add(q, 0.0);
    sink_.polyline(a, p, hilite_);
  }

  static int32_t i0(const Elem& e) { return e.i.empty() ? 0 : e.i[0]; }
  static double r0(const Elem& e) { return e.r.empty() ? 0.0 : e.r[0]; }

  // Coordinates are stored by axis: two 3D points lie as x0 x1 y0 y1 z0 z1, so k = 1 reads r[1],
  // r[3] and r[5]. n must be the number of values divided by dims. Points that cannot be mapped
  // are left out, so out may hold fewer than n.
  void gather(const Elem& e, size_t n, int dims, std::vector<Pt>& out) {
    out.clear();
    Pt p;
    for (size_t k = 0; k < n; ++k) {
      double z = dims == 3 ? e.r[2 * n + k] : 0.0;
      if (point(e.r[k], e.r[n + k], z, p)) out.push_back(p);
    }
  }

  void circle(const Attr& a, const Elem& e, bool arc) {
    if (e.r.size() < (arc ? 6u : 4u)) return;
    double cx = e.r[0], cy = e.r[1], r = std::fabs(e.r[2]);
    double a0 = 0, a1 = 2 * kPi;
    if (arc) {
      // The end angle is brought up by whole turns until it is not below the start, and the sweep
      // is limited to one turn. From 3/2 pi to 1/2 pi the end becomes 5/2 pi, a sweep of pi
      // counterclockwise in modelling coordinates.
      a0 = e.r[3];
      a1 = e.r[4];
      if (!std::isfinite(a0) || !std::isfinite(a1)) return;
      while (a1 < a0) a1 += 2 * kPi;
      if (a1 - a0 > 2 * kPi) a1 = a0 + 2 * kPi;
    }
    Pt c, px, py;
    if (!point(cx, cy, 0, c) || !point(cx + r, cy, 0, px) || !point(cx, cy + r, 0, py)) return;
    // The radius in pixels, taken from the mapped centre and two points on the circle. Under
    // uneven scaling the larger one counts, so the flatter direction gets more segments than it
    // needs rather than the wide one too few.
    double rpx = std::max(std::hypot(px.x - c.x, px.y - c.y), std::hypot(py.x - c.x, py.y - c.y));
    int segs = 8;
    if (rpx > 0.5)
      segs = static_cast<int>(std::ceil((a1 - a0) / std::acos(1.0 - std::min(1.0, 0.25 / rpx))));
    segs = std::clamp(segs, 8, 4096);
    pts_.clear();
    Pt p;
    for (int k = 0; k <= segs; ++k) {
      double t = a0 + (a1 - a0) * k / segs;
      if (point(cx + r * std::cos(t), cy + r * std::sin(t), 0, p)) pts_.push_back(p);
    }
    // With 1 the outline is drawn with the line attributes and left open; otherwise the points
    // form one loop that is filled. For an arc that loop is closed by the chord between its ends.
    if (i0(e) == 1) {
      polyline(a, pts_);
    } else {
      ends_.assign(1, pts_.size());
      fill(a);
    }
  }

  // Reduces the three text elements to one Text in pixels. Ordinary text follows the modelling and
  // viewing transformations in size and direction, while annotation text has just its reference
  // point transformed and stays upright at a size set in NPC.
  void text(const Attr& a, const Elem& e) {
    Text t;
    bool anno = e.type != PHIGS_EL_X_TEXT16;
    if (e.type == PHIGS_EL_ANNO_TEXT_REL3) {
      t.utf8 = latin1_utf8(e.s);
    } else {
      t.utf8 = utf8_of(e.i);
    }
    if (t.utf8.empty()) return;
    if (!anno) {
      if (e.r.size() < 2) return;
      double x = e.r[0], y = e.r[1];
      double ul = std::hypot(a.upx, a.upy);
      // An up vector of length zero falls back to straight up. The base direction is the up vector
      // turned a quarter clockwise: up (0, 1) gives (1, 0).
      double ux = ul > 0 ? a.upx / ul : 0, uy = ul > 0 ? a.upy / ul : 1;
      // Maps the text point and the ends of one height along each direction, then takes
      // differences. Rotation, mirroring and uneven scale thus end up in t.up and t.base without
      // being treated separately.
      Pt o, pu, pb;
      if (!point(x, y, 0, o) || !point(x + ux * a.chh, y + uy * a.chh, 0, pu) ||
          !point(x + uy * a.chh * a.chxp, y - ux * a.chh * a.chxp, 0, pb))
        return;
      t.origin = o;
      t.up = {pu.x - o.x, pu.y - o.y};
      t.base = {pb.x - o.x, pb.y - o.y};
      // Leans the up vector along the base line by tan(skew) of its length. With base (10, 0), up
      // (0, -10) and a skew of pi/4, up becomes (10, -10). A base line of length zero gives no
      // direction to lean in, so nothing is changed then.
      if (a.skew != 0) {
        double bl = std::hypot(t.base.x, t.base.y);
        double tn = std::tan(a.skew) * std::hypot(t.up.x, t.up.y);
        if (bl > 0 && std::isfinite(tn)) {
          t.up.x += t.base.x / bl * tn;
          t.up.y += t.base.y / bl * tn;
        }
      }
      t.h = a.tah;
      t.v = a.tav;
    } else {
      // The text's offset from its reference point follows that point's two or three coordinates.
      // It is in NPC and is scaled to pixels here, so view and modelling transformations do not
      // affect it.
      size_t off = e.type == PHIGS_EL_ANNO_TEXT_REL3 ? 3 : 2;
      if (e.r.size() < off + 2) return;
      Pt o;
      double z = e.type == PHIGS_EL_ANNO_TEXT_REL3 ? e.r[2] : 0.0;
      if (!point(e.r[0], e.r[1], z, o)) return;
      double sx, sy, tx, ty;
      ws_transform(w_, sx, sy, tx, ty);
      t.origin = {o.x + e.r[off] * sx, o.y + e.r[off + 1] * sy};
      double h = a.anno_h * sx;
      t.up = {0, -h};
      t.base = {h, 0};
      t.h = a.aah;
      t.v = a.aav;
    }
    t.width = a.chsp;
    if (a.txpr == 0) {
      const double bl = std::hypot(t.base.x, t.base.y), ul = std::hypot(t.up.x, t.up.y);
      // Spacing is given in character heights but the pitch runs along the base line, hence the
      // ratio ul / bl. With a base of 10 pixels, a height of 20 and a spacing of 0.2 the factor is
      // 1.4 and the pitch 14, which is 10 + 0.2 * 20.
      const double grow = bl > 0 && std::isfinite(a.chsp) ? 1.0 + a.chsp * ul / bl : 1.0;
      t.cells = true;
      t.pitch = {t.base.x * grow, t.base.y * grow};
    }
    if (clipping(a) && !inside(a, t.origin)) return;  // a text is kept or left out whole
    // Takes the same box that PickSink tests, not the glyphs as drawn. The extent therefore holds
    // what a pick can hit, and that is what passing over a run depends on.
    if (!held_.unbounded) {
      Pt box[4];
      text_box(t, box);
      for (const Pt& q : box) held_.add(q, 0.0);
    }
    sink_.text(a, t, hilite_);
  }

  // Handles one element: primitives go to the sink, attributes change a. Invisible primitives are
  // left out one at a time instead of ending the walk, because attributes and names after them
  // must still take effect.
  void element(Attr& a, const Elem& e, int depth) {
    switch (e.type) {
      case PHIGS_EL_POLYLINE:
      case PHIGS_EL_POLYLINE3: {
        if (!visible_) return;
        int dims = e.type == PHIGS_EL_POLYLINE3 ? 3 : 2;
        gather(e, e.r.size() / static_cast<size_t>(dims), dims, pts_);
        polyline(a, pts_);
        return;
      }
      case PHIGS_EL_X_POLYLINE_SET: {
        if (!visible_) return;
        // e.i lists where each polyline ends in the shared coordinate columns, the end itself not
        // included. Ends 3 and 5 with n = 5 give the points [0, 3) and [3, 5). An end past the
        // data is cut to n.
        size_t n = e.r.size() / 2, first = 0;
        for (int32_t end : e.i) {
          size_t last = std::min(static_cast<size_t>(end), n);
          pts_.clear();
          Pt p;
          for (size_t k = first; k < last; ++k)
            if (point(e.r[k], e.r[n + k], 0, p)) pts_.push_back(p);
          polyline(a, pts_);
          first = last;
        }
        return;
      }
      case PHIGS_EL_POLYMARKER:
        if (!visible_) return;
        gather(e, e.r.size() / 2, 2, pts_);
        if (clipping(a))
          pts_.erase(
              std::remove_if(pts_.begin(), pts_.end(), [&](const Pt& q) { return !inside(a, q); }),
              pts_.end());
        if (!held_.unbounded) {
          const double pad = marker_pad(a);
          for (const Pt& q : pts_) held_.add(q, pad);
        }
        sink_.markers(a, pts_, hilite_);
        return;
      case PHIGS_EL_FILL_AREA:
        if (!visible_) return;
        gather(e, e.r.size() / 2, 2, pts_);
        ends_.assign(1, pts_.size());
        fill(a);
        return;
      case PHIGS_EL_FILL_AREA_SET: {
        if (!visible_) return;
        size_t n = e.r.size() / 2, first = 0;
        pts_.clear();
        ends_.clear();
        Pt p;
        for (int32_t end : e.i) {
          size_t last = std::min(static_cast<size_t>(end), n);
          for (size_t k = first; k < last; ++k)
            if (point(e.r[k], e.r[n + k], 0, p)) pts_.push_back(p);
          // Records the position in pts_, not the element's own end: points that could not be
          // mapped were dropped, so the two may differ.
          ends_.push_back(pts_.size());
          first = last;
        }
        fill(a);
        return;
      }
      case PHIGS_EL_X_CIRCLE:
      case PHIGS_EL_X_ARC:
        if (visible_) circle(a, e, e.type == PHIGS_EL_X_ARC);
        return;
      case PHIGS_EL_X_TEXT16:
      case PHIGS_EL_X_ANNO_TEXT16:
      case PHIGS_EL_ANNO_TEXT_REL3:
        if (visible_) text(a, e);
        return;
      case PHIGS_EL_EXEC_STRUCT: {
        Attr child = a;
        // The child starts with the caller's full transformation as its global one and an identity
        // local one. Its local transformations therefore add to the caller's placement, while a
        // global transformation set in the child replaces it.
        child.gmt = mul(a.gmt, a.lmt);
        child.lmt = identity();
        walk(i0(e), child, depth + 1);
        // The child left full_, visible_ and hilite_ in its own state. Without these two calls the
        // caller's next primitives would be placed and filtered as if they belonged to the child.
        compose(a);
        flags(a);
        return;
      }
      case PHIGS_EL_LINETYPE:
        a.line_type = i0(e);
        return;
      case PHIGS_EL_LINEWIDTH_SCALE:
        a.lwsc = r0(e);
        return;
      case PHIGS_EL_LINE_COLR_IND:
        a.line_ci = i0(e);
        return;
      case PHIGS_EL_MARKER_TYPE:
        a.mk_type = i0(e);
        return;
      case PHIGS_EL_MARKER_SIZE_SCALE:
        a.mksc = r0(e);
        return;
      case PHIGS_EL_MARKER_COLR_IND:
        a.mk_ci = i0(e);
        return;
      case PHIGS_EL_CHAR_EXPAN:
        a.chxp = r0(e);
        return;
      case PHIGS_EL_CHAR_SPACE:
        a.chsp = r0(e);
        return;
      case PHIGS_EL_TEXT_PREC:
        a.txpr = i0(e);
        return;
      case PHIGS_EL_TEXT_COLR_IND:
        a.text_ci = i0(e);
        return;
      case PHIGS_EL_CHAR_HT:
        a.chh = r0(e);
        return;
      case PHIGS_EL_CHAR_UP_VEC:
        if (e.r.size() == 2) a.upx = e.r[0], a.upy = e.r[1];
        return;
      case PHIGS_EL_TEXT_ALIGN:
        if (e.i.size() == 2) a.tah = e.i[0], a.tav = e.i[1];
        return;
      case PHIGS_EL_ANNO_CHAR_HT:
        a.anno_h = r0(e);
        return;
      case PHIGS_EL_ANNO_ALIGN:
        if (e.i.size() == 2) a.aah = e.i[0], a.aav = e.i[1];
        return;
      case PHIGS_EL_INT_STYLE:
        a.int_style = i0(e);
        return;
      case PHIGS_EL_INT_STYLE_IND:
        a.int_index = i0(e);
        return;
      case PHIGS_EL_INT_COLR_IND:
        a.int_ci = i0(e);
        return;
      case PHIGS_EL_EDGE_FLAG:
        a.edge_flag = i0(e);
        return;
      case PHIGS_EL_EDGETYPE:
        a.edge_type = i0(e);
        return;
      case PHIGS_EL_EDGEWIDTH_SCALE:
        a.ewsc = r0(e);
        return;
      case PHIGS_EL_EDGE_COLR_IND:
        a.edge_ci = i0(e);
        return;
      case PHIGS_EL_X_TEXT_SKEW:
        a.skew = r0(e);
        return;
      case PHIGS_EL_X_HLINE_IND:
        a.hl_ci = i0(e);
        return;
      case PHIGS_EL_PICK_ID:
        a.pickid = i0(e);
        // Also stored on the path, since a pick copies the path and reports the identifier of each
        // level from it.
        path_.back().pickid = a.pickid;
        return;
      case PHIGS_EL_ADD_NAMES:
        add_names(a, e.i, true);
        return;
      case PHIGS_EL_REMOVE_NAMES:
        add_names(a, e.i, false);
        return;
      case PHIGS_EL_LOCAL_TRAN:
      case PHIGS_EL_LOCAL_TRAN3:
      case PHIGS_EL_GLOBAL_TRAN:
      case PHIGS_EL_GLOBAL_TRAN3:
        transform_el(a, e);
        return;
      case PHIGS_EL_MODEL_CLIP_VOL:
        clip_volume(a, e);
        return;
      case PHIGS_EL_MODEL_CLIP_IND:
        a.mcli = i0(e);
        return;
      default:
        return;  // attributes this workstation keeps but does not draw with
    }
  }

  // ---- modelling clipping ----

  // Takes the half-planes of a clip volume element into image pixels: the boundary line
  // through the point and the side of the normal, mapped by the current transformation (an
  // affine map keeps lines and sides, also when it mirrors or scales unevenly).
  void clip_volume(Attr& a, const Elem& e) {
    std::vector<std::array<double, 4>> planes;
    const size_t n = e.r.size() / 4;
    for (size_t k = 0; k < n; ++k) {
      const double px = e.r[4 * k], py = e.r[4 * k + 1], nx = e.r[4 * k + 2], ny = e.r[4 * k + 3];
      // q0 and q1 are two points on the boundary line and qn lies on the side of the normal. The
      // normal itself is not mapped as a vector, because under uneven scaling it would no longer
      // be perpendicular to the line.
      Pt q0, q1, qn;
      if (!point(px, py, 0, q0) || !point(px - ny, py + nx, 0, q1) ||
          !point(px + nx, py + ny, 0, qn))
        continue;
      // With y flipped and a scale of 1, the point (0, 0) and normal (1, 0) give q1 = (0, -1) and
      // qn = (1, 0). The result is (1, 0), and qn lies on its positive side, so the sign stays.
      double mx = -(q1.y - q0.y), my = q1.x - q0.x;  // normal of the mapped line
      if (mx * (qn.x - q0.x) + my * (qn.y - q0.y) < 0) mx = -mx, my = -my;
      if (mx == 0 && my == 0) continue;  // a degenerate half-plane clips nothing
      planes.push_back({q0.x, q0.y, mx, my});
    }
    // Operator 2 intersects with the volume already in force, which comes down to listing the
    // half-planes together. Other operators replace it, and replacing it with an empty list turns
    // clipping off in effect.
    if (i0(e) == 2) {
      a.mclip.insert(a.mclip.end(), planes.begin(), planes.end());
    } else {
      a.mclip = std::move(planes);
    }
  }

  static bool clipping(const Attr& a) { return a.mcli == 1 && !a.mclip.empty(); }
  // Positive inside, zero on the line, negative outside. The normal is not of unit length, so the
  // value is no distance; callers use its sign and the ratio of two values for the same
  // half-plane.
  static double side(const std::array<double, 4>& h, const Pt& p) {
    return (p.x - h[0]) * h[2] + (p.y - h[1]) * h[3];
  }
  static bool inside(const Attr& a, const Pt& p) {
    for (const auto& h : a.mclip)
      if (side(h, p) < 0) return false;
    return true;
  }

  // A polyline clipped to the volume: each segment cut to the convex region, the kept
  // parts joined where they meet.
  void polyline(const Attr& a, const std::vector<Pt>& p) {
    if (!clipping(a) || p.size() < 2) {
      if (!clipping(a) || (p.size() == 1 && inside(a, p[0]))) emit_polyline(a, p);
      return;
    }
    std::vector<Pt> piece;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
      // t0 and t1 bound the part of the segment that is kept. For a segment from x = 0 to 10 and
      // the half-plane x >= 4, su is -4 and sv is 6, so t0 = -4 / -10 = 0.4 and the part starts at
      // x = 4.
      double t0 = 0, t1 = 1;
      const Pt& u = p[k];
      const Pt& v = p[k + 1];
      bool keep = true;
      for (const auto& h : a.mclip) {
        const double su = side(h, u), sv = side(h, v);
        if (su < 0 && sv < 0) {
          keep = false;
          break;
        }
        if (su < 0) t0 = std::max(t0, su / (su - sv));
        if (sv < 0) t1 = std::min(t1, su / (su - sv));
      }
      if (!keep || t0 > t1) {
        if (piece.size() >= 2) emit_polyline(a, piece);
        piece.clear();
        continue;
      }
      const Pt s{u.x + (v.x - u.x) * t0, u.y + (v.y - u.y) * t0};
      const Pt f{u.x + (v.x - u.x) * t1, u.y + (v.y - u.y) * t1};
      // t0 > 0 means the segment enters the volume on its way, so it cannot continue the piece
      // before it. When it starts inside, its first point is already the last one of the piece and
      // is not added again.
      if (piece.empty() || t0 > 0) {
        if (piece.size() >= 2) emit_polyline(a, piece);
        piece.assign(1, s);
      }
      piece.push_back(f);
      // The segment leaves the volume before its end, so the piece is finished here; the next
      // segment would otherwise be joined by a line along the outside.
      if (t1 < 1) {
        emit_polyline(a, piece);
        piece.clear();
      }
    }
    if (piece.size() >= 2) emit_polyline(a, piece);
  }

  // The loops of pts_ / ends_ clipped to the volume, one half-plane after the other
  // (a convex region keeps each loop one loop).
  void fill(const Attr& a) {
    if (clipping(a)) {
      std::vector<Pt> out, loop, next;
      std::vector<size_t> ends;
      size_t first = 0;
      for (size_t end : ends_) {
        loop.assign(pts_.begin() + static_cast<std::ptrdiff_t>(first),
                    pts_.begin() + static_cast<std::ptrdiff_t>(end));
        first = end;
        for (const auto& h : a.mclip) {
          next.clear();
          for (size_t k = 0; k < loop.size(); ++k) {
            const Pt& u = loop[k];
            const Pt& v = loop[(k + 1) % loop.size()];
            const double su = side(h, u), sv = side(h, v);
            if (su >= 0) next.push_back(u);
            // Both ends are tested in the same way as for keeping u, so a crossing has su and sv
            // on different sides and the division below cannot be by zero. When an earlier
            // half-plane has emptied the loop, this body is not entered.
            if ((su >= 0) != (sv >= 0)) {
              const double t = su / (su - sv);
              next.push_back({u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t});
            }
          }
          loop.swap(next);
        }
        if (loop.size() >= 3) {
          out.insert(out.end(), loop.begin(), loop.end());
          ends.push_back(out.size());
        }
      }
      if (ends.empty()) return;
      pts_.swap(out);
      ends_.swap(ends);
    }
    for (const Pt& q : pts_) held_.add(q, 0.0);
    sink_.fill(a, pts_, ends_, false, hilite_);
  }

  const Workstation& w_;
  Sink& sink_;
  // view_ stays fixed during a call of view(), while full_ is view_ times the two modelling
  // matrices and is what point() uses.
  Mat4 view_ = identity(), full_ = identity();
  uint64_t context_ = 0;
  bool probe_ = false;
  Pt at_{0, 0};
  double aperture_ = 0;
  Extent held_;  // what the innermost run being walked has handed to the sink so far
  std::vector<Level> path_;
  // Working buffers shared by the primitives at all depths, kept as members to reuse their memory.
  // They are filled and handed over within one element, so nothing may rely on them across an
  // execute.
  std::vector<Pt> pts_;
  std::vector<size_t> ends_;
  bool visible_ = true, hilite_ = false;
};

// ---- drawing into the image -------------------------------------------------------------

// Text brings in the font caches of Cairo and fontconfig; they are given back when the
// process ends (after the pictures that used them), so that leak checkers see none.
void release_fonts() {
  st().ws.clear();
  st().rasters.clear();
  cairo_debug_reset_static_data();
  FcFini();
}

// Must be called before text is measured or drawn. The flag keeps the exit handler from being
// registered more than once.
void fonts_in_use() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(release_fonts);
  }
}

// The face and size factor of every text the picture draws. The character height is the
// height of the text's body: a quarter of it below the base line for descenders, three
// quarters above it for capitals (the face's capitals rise 0.73 of its size, its
// descenders reach 0.24 below), so the font size is the character height.
constexpr double kTextEm = 1.0;

// The size of 1 makes measurements come out in font sizes. Drawing replaces it with a font matrix
// that carries size and direction, so a change of face has to be followed by setting that matrix
// again.
void select_text_font(cairo_t* cr, bool fixed = false) {
  cairo_select_font_face(cr, fixed ? "DejaVu Sans Mono" : "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 1.0);
}

// The advance of a text in font sizes, its glyphs' advances not rounded to whole units (at
// a size of one unit rounding would leave little of them).
double text_advance(const std::string& utf8) {
  fonts_in_use();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  select_text_font(cr);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, utf8.c_str(), &ext);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return ext.x_advance;
}

// Vertical alignment v: how far the base line lies below the reference point, in character
// heights. Top and cap put the top of the body there, half half the capital height, bottom
// the bottom of the body.
double below_reference(int32_t v) {
  switch (v) {
    case 1:
      return -0.75;
    case 2:
      return -0.73;
    case 3:
      return -0.365;
    case 5:
      return 0.25;
    default:
      return 0.0;
  }
}

// Draws primitives into a Cairo context. It remembers the colour and line settings it last made
// and skips setting them again, so whoever changes the context behind its back, including by
// cairo_restore, must clear have_colour_ and have_line_.
class CairoSink : public Sink {
 public:
  CairoSink(const Workstation& w, cairo_t* cr) : w_(w), cr_(cr) {}

  void polyline(const Attr& a, const std::vector<Pt>& p, bool hl) override {
    if (p.empty()) return;
    path(p, 0, p.size(), false);
    // A path of one point has no length and would leave no mark with butt caps, so it gets a very
    // short segment to stroke.
    if (p.size() == 1) cairo_rel_line_to(cr_, 0.01, 0);
    stroke(a, a.line_ci, a.line_type, a.lwsc, hl);
  }

  void markers(const Attr& a, const std::vector<Pt>& p, bool hl) override {
    colour(a, a.mk_ci, hl);
    line(1.0, 1, false);
    double s = std::max(1.0, 3.0 * a.mksc);
    for (const Pt& q : p) {
      // Moved to the middle of the pixel, so that one-pixel strokes fall on a single row or column
      // instead of on the boundary between two.
      double x = std::floor(q.x) + 0.5, y = std::floor(q.y) + 0.5;
      switch (std::abs(a.mk_type)) {
        case 1:
          // Dots are filled at once, while the other shapes gather in the path and are stroked
          // together after the loop. One call holds markers of one type, so the two ways do not
          // mix in a path.
          cairo_rectangle(cr_, x - 0.5, y - 0.5, 1, 1);
          cairo_fill(cr_);
          break;
        case 3:
          cross(x, y, s);
          plus(x, y, s);
          break;
        case 4:
          // Without a new subpath Cairo would join the circle to the end of the previous one with
          // a straight line.
          cairo_new_sub_path(cr_);
          cairo_arc(cr_, x, y, s, 0, 2 * kPi);
          break;
        case 5:
          cross(x, y, s);
          break;
        default:
          plus(x, y, s);
          break;
      }
    }
    cairo_stroke(cr_);
  }

  void fill(const Attr& a, const std::vector<Pt>& p, const std::vector<size_t>& ends, bool,
            bool hl) override {
    if (p.empty()) return;
    // Filling, stroking and clipping each use up the current path, so the outline is built anew
    // for the interior and again for the edge. With the even-odd rule a loop inside another one
    // makes a hole.
    auto outline = [&]() {
      size_t first = 0;
      for (size_t end : ends) {
        if (end > first) path(p, first, end, true);
        first = end;
      }
    };
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    switch (a.int_style) {
      case 0:
        outline();
        stroke(a, a.int_ci, 1, 1.0, hl);
        break;
      case 1:
      case 2:
        outline();
        colour(a, a.int_ci, hl);
        cairo_fill(cr_);
        break;
      case 3: {
        cairo_save(cr_);
        outline();
        cairo_clip(cr_);
        double x0, y0, x1, y1;
        cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
        colour(a, a.int_ci, hl);
        line(1.0, 1, false);
        double dir = (a.int_index % 2 == 0) ? 1.0 : -1.0;
        // The slanted lines are clipped to the area and 8 pixels apart. A line moves sideways by
        // the full height of the clip box, so the starting points begin well to the left of it to
        // reach its corners. Even indices slant down to the right, odd ones up.
        double span = (x1 - x0) + (y1 - y0);
        for (double t = -span; t <= span; t += 8.0) {
          cairo_move_to(cr_, x0 + t, dir > 0 ? y0 : y1);
          cairo_line_to(cr_, x0 + t + (y1 - y0), dir > 0 ? y1 : y0);
        }
        cairo_stroke(cr_);
        cairo_restore(cr_);
        // cairo_restore brought back the colour and line settings from before the hatch, so the
        // remembered ones no longer hold.
        have_colour_ = false;
        have_line_ = false;
        break;
      }
      default:
        break;
    }
    if (a.edge_flag == 1) {
      outline();
      stroke(a, a.edge_ci, a.edge_type, a.ewsc, hl);
    }
  }

  void text(const Attr& a, const Text& t, bool hl) override {
    const double em = kTextEm;
    fonts_in_use();
    cairo_save(cr_);
    select_text_font(cr_);
    // Horizontal alignment: the part of the advance of the text as drawn (in pixels, along
    // the base line) that goes before the reference point.
    const double part = t.h == 2 ? 0.5 : t.h == 3 ? 1.0 : 0.0;
    const double dy = below_reference(t.v);
    cairo_matrix_t fm;
    // The columns are the base vector and the reversed up vector, because glyph space has y
    // pointing down. An upright text with base (10, 0) and up (0, -10) gives a plain scaling by
    // 10.
    cairo_matrix_init(&fm, t.base.x * em, t.base.y * em, -t.up.x * em, -t.up.y * em, 0, 0);
    // The determinant is the pixel area of one character body. A text squashed to a line is
    // skipped, since a singular font matrix would put the Cairo context into an error state and
    // stop later drawing too.
    if (t.cells && std::fabs(fm.xx * fm.yy - fm.xy * fm.yx) > 1e-6) {
      // Each glyph of the fixed-pitch face centred on the middle of its cell.
      select_text_font(cr_, true);
      cairo_set_font_matrix(cr_, &fm);
      colour(a, a.text_ci, hl);
      const std::vector<std::string> chars = utf8_chars(t.utf8);
      const double k0 = first_cell(t.h, chars.size());
      for (size_t k = 0; k < chars.size(); ++k) {
        // The fixed face's zero carries a dot that, at the size of a message band, reads as
        // an eight: a zero is drawn from the proportional face, whose zero is open.
        const bool zero = chars[k] == "0";
        if (zero) select_text_font(cr_);
        if (zero) cairo_set_font_matrix(cr_, &fm);
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, chars[k].c_str(), &ext);
        const double c = k0 + static_cast<double>(k);
        // c is the middle of the cell, so half of the glyph's own advance is taken off to centre
        // it there. The advance is measured after the face has been chosen, as the two faces
        // differ in width.
        const double ox = t.origin.x + t.pitch.x * c - 0.5 * ext.x_advance + t.up.x * dy;
        const double oy = t.origin.y + t.pitch.y * c - 0.5 * ext.y_advance + t.up.y * dy;
        cairo_move_to(cr_, ox, oy);
        cairo_show_text(cr_, chars[k].c_str());
        if (zero) {
          select_text_font(cr_, true);
          cairo_set_font_matrix(cr_, &fm);
        }
      }
      cairo_new_path(cr_);
    } else if (std::fabs(fm.xx * fm.yy - fm.xy * fm.yx) > 1e-6) {
      cairo_set_font_matrix(cr_, &fm);
      cairo_text_extents_t ext;
      cairo_text_extents(cr_, t.utf8.c_str(), &ext);
      const double ox = t.origin.x - ext.x_advance * part + t.up.x * dy;
      const double oy = t.origin.y - ext.y_advance * part + t.up.y * dy;
      colour(a, a.text_ci, hl);
      cairo_move_to(cr_, ox, oy);
      cairo_show_text(cr_, t.utf8.c_str());
      // cairo_show_text leaves a current point behind, and the path is not part of what
      // cairo_restore brings back. Clearing it keeps the point out of the next primitive's path.
      cairo_new_path(cr_);
    }
    cairo_restore(cr_);
    have_colour_ = false;
    have_line_ = false;
  }

  // To be called after the context's colour, line or saved state was changed outside this class;
  // render does so around each view.
  void invalidate() {
    have_colour_ = false;
    have_line_ = false;
  }

 private:
  void path(const std::vector<Pt>& p, size_t from, size_t to, bool close) {
    cairo_move_to(cr_, p[from].x, p[from].y);
    for (size_t k = from + 1; k < to; ++k) cairo_line_to(cr_, p[k].x, p[k].y);
    if (close) cairo_close_path(cr_);
  }

  void plus(double x, double y, double s) {
    cairo_move_to(cr_, x - s, y);
    cairo_line_to(cr_, x + s, y);
    cairo_move_to(cr_, x, y - s);
    cairo_line_to(cr_, x, y + s);
  }

  void cross(double x, double y, double s) {
    cairo_move_to(cr_, x - s, y - s);
    cairo_line_to(cr_, x + s, y + s);
    cairo_move_to(cr_, x - s, y + s);
    cairo_line_to(cr_, x + s, y - s);
  }

  // A highlighted primitive is drawn in the highlighting index when one is set, else in its
  // colour's highlight representation.
  void colour(const Attr& a, int32_t ci, bool hl) {
    // An index outside the table is drawn in colour 1. The highlighting index wins if it is in
    // range; otherwise the colour's own entry in hilite_rep applies, and a colour without one is
    // drawn unchanged.
    const int32_t n = static_cast<int32_t>(w_.colours.size());
    if (ci < 0 || ci >= n) ci = 1;
    if (hl && a.hl_ci >= 0 && a.hl_ci < n) {
      ci = a.hl_ci;
    } else if (hl) {
      auto it = w_.hilite_rep.find(ci);
      if (it != w_.hilite_rep.end()) ci = it->second;
    }
    if (have_colour_ && ci == colour_) return;
    const auto& c = w_.colours[static_cast<size_t>(ci)];
    cairo_set_source_rgb(cr_, c[0], c[1], c[2]);
    colour_ = ci;
    have_colour_ = true;
  }

  void line(double width, int32_t type, bool hl) {
    // The negated comparison also catches NaN. Widths are kept between 1 and 64 pixels, and
    // highlighting doubles the result, so a highlighted line can reach 128.
    if (!(width >= 1.0) || !std::isfinite(width)) width = 1.0;
    width = std::min(width, 64.0);
    if (hl) width *= 2;
    // Compared after doubling, so a highlighted line and a plain one of the same nominal width are
    // not mistaken for each other.
    if (have_line_ && width == width_ && type == type_) return;
    cairo_set_line_width(cr_, width);
    // Lengths of drawn and empty stretches in pixels, the same for every line width. Negative
    // types take their pattern from the workstation's table, and a type not found there is drawn
    // solid.
    static const double dashed[] = {6, 4}, dotted[] = {1, 3}, dashdot[] = {6, 3, 1, 3};
    switch (type) {
      case 2:
        cairo_set_dash(cr_, dashed, 2, 0);
        break;
      case 3:
        cairo_set_dash(cr_, dotted, 2, 0);
        break;
      case 4:
        cairo_set_dash(cr_, dashdot, 4, 0);
        break;
      default: {
        auto it = w_.linetypes.find(type);
        if (type < 0 && it != w_.linetypes.end() && !it->second.empty()) {
          cairo_set_dash(cr_, it->second.data(), static_cast<int>(it->second.size()), 0);
        } else {
          cairo_set_dash(cr_, nullptr, 0, 0);
        }
      }
    }
    width_ = width;
    type_ = type;
    have_line_ = true;
  }

  void stroke(const Attr& a, int32_t ci, int32_t type, double width, bool hl) {
    colour(a, ci, hl);
    line(width, type, hl);
    cairo_stroke(cr_);
  }

  const Workstation& w_;
  cairo_t* cr_;
  bool have_colour_ = false, have_line_ = false;
  int32_t colour_ = 0, type_ = 0;
  double width_ = 0;
};

// ---- picking ------------------------------------------------------------------------------

double seg_dist(Pt p, Pt a, Pt b) {
  double vx = b.x - a.x, vy = b.y - a.y;
  double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// Counts crossings of a ray to the right and flips acc at each. Passing the result of one loop
// into the next applies the even-odd rule over a set, so a point in a hole comes out as outside.
// The range must not be empty, as the loop starts from to - 1.
bool inside(Pt p, const std::vector<Pt>& v, size_t from, size_t to, bool acc) {
  for (size_t i = from, j = to - 1; i < to; j = i++) {
    if (((v[i].y > p.y) != (v[j].y > p.y)) &&
        (p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x))
      acc = !acc;
  }
  return acc;
}

// Keeps the path of the nearest primitive within the aperture. At equal distance the later one
// replaces the earlier, which suits drawing order: what is drawn last lies on top.
class PickSink : public Sink {
 public:
  PickSink(const Workstation& w, int dev, Pt at, double aperture)
      : w_(w), dev_(dev), at_(at), aperture_(aperture) {}

  void polyline(const Attr& a, const std::vector<Pt>& p, bool) override {
    if (p.empty() || !ok(a)) return;
    double d = std::hypot(p[0].x - at_.x, p[0].y - at_.y);
    for (size_t k = 1; k < p.size(); ++k) d = std::min(d, seg_dist(at_, p[k - 1], p[k]));
    take(d);
  }

  void markers(const Attr& a, const std::vector<Pt>& p, bool) override {
    if (!ok(a)) return;
    double s = marker_pad(a);
    double d = 1e300;
    // Measured from the edge of the marker's circle, and zero inside it. When no point is left
    // after clipping, d stays at 1e300 and nothing is taken.
    for (const Pt& q : p) d = std::min(d, std::max(0.0, std::hypot(q.x - at_.x, q.y - at_.y) - s));
    take(d);
  }

  void fill(const Attr& a, const std::vector<Pt>& p, const std::vector<size_t>& ends, bool,
            bool) override {
    // Style 4 has no visible interior, so without an edge there is nothing to pick.
    if (p.empty() || !ok(a) || (a.int_style == 4 && a.edge_flag != 1)) return;
    double d = 1e300;
    bool in = false;
    size_t first = 0;
    for (size_t end : ends) {
      if (end > first) {
        for (size_t k = first; k < end; ++k)
          d = std::min(d, seg_dist(at_, p[k], p[k + 1 < end ? k + 1 : first]));
        in = inside(at_, p, first, end, in);
      }
      first = end;
    }
    // A point inside a hollow area is not a hit by itself; for style 0 the distance to the outline
    // decides.
    take((in && a.int_style != 0) ? 0.0 : d);
  }

  void text(const Attr& a, const Text& t, bool) override {
    if (!ok(a)) return;
    Pt corners[4];
    text_box(t, corners);
    const std::vector<Pt> box(corners, corners + 4);
    double d = 1e300;
    for (size_t k = 0; k < 4; ++k) d = std::min(d, seg_dist(at_, box[k], box[(k + 1) % 4]));
    take(inside(at_, box, 0, 4, false) ? 0.0 : d);
  }

  bool found = false;
  double best = 1e300;
  std::vector<Level> hit;

 private:
  bool ok(const Attr& a) const { return w_.pick[dev_].filter.matches(a.names); }
  void take(double d) {
    if (d <= aperture_ && d <= best) {
      best = d;
      found = true;
      // A copy is needed, because the traverser goes on changing its path after this primitive.
      hit = *path;
    }
  }
  const Workstation& w_;
  int dev_;
  Pt at_;
  double aperture_;
};

// Gives the view's clip rectangle in unrounded pixels. The y axis is flipped, so the corners are
// sorted here. False means a rectangle without area; the coordinates are written in that case as
// well.
bool view_rect(const Workstation& w, int32_t v, double& x0, double& y0, double& x1, double& y1) {
  const View& vw = w.views[v];
  double ax, ay, bx, by;
  npc_to_pixel(w, vw.clip[0], vw.clip[2], ax, ay);
  npc_to_pixel(w, vw.clip[1], vw.clip[3], bx, by);
  x0 = std::min(ax, bx);
  x1 = std::max(ax, bx);
  y0 = std::min(ay, by);
  y1 = std::max(ay, by);
  return x1 > x0 && y1 > y0;
}

void ws_clip(const Workstation& w, cairo_t* cr) {
  double ax, ay, bx, by;
  npc_to_pixel(w, w.wswin[0], w.wswin[2], ax, ay);
  npc_to_pixel(w, w.wswin[1], w.wswin[3], bx, by);
  cairo_rectangle(cr, std::min(ax, bx), std::min(ay, by), std::fabs(bx - ax), std::fabs(by - ay));
  cairo_clip(cr);
}

// The largest rectangle of whole pixels that an active view's background fill covers, if
// any: what the screen colour is painted on there never shows.
bool background_cover(const Workstation& w, double& x0, double& y0, double& x1, double& y1) {
  double ax, ay, bx, by;
  npc_to_pixel(w, w.wswin[0], w.wswin[2], ax, ay);
  npc_to_pixel(w, w.wswin[1], w.wswin[3], bx, by);
  // Pixels wholly inside the workstation clip.
  const double cx0 = std::max(0.0, std::ceil(std::min(ax, bx)));
  const double cy0 = std::max(0.0, std::ceil(std::min(ay, by)));
  const double cx1 = std::min(static_cast<double>(w.width), std::floor(std::max(ax, bx)));
  const double cy1 = std::min(static_cast<double>(w.height), std::floor(std::max(ay, by)));
  double best = 0;
  for (int32_t v : w.out_prio) {
    const View& vw = w.views[v];
    double vx0, vy0, vx1, vy1;
    if (vw.active == 0 || vw.bgflag != 1 || !view_rect(w, v, vx0, vy0, vx1, vy1)) continue;
    // Rounded as render rounds the background it fills. Any difference would leave a row or column
    // of pixels that neither the screen colour nor the view paints.
    const double rx0 = std::max(cx0, std::round(vx0)), ry0 = std::max(cy0, std::round(vy0));
    const double rx1 = std::min(cx1, std::round(vx1)), ry1 = std::min(cy1, std::round(vy1));
    // Of several candidates the one with the largest area is kept, and the results are written
    // just for those that improve on it. If no view qualifies they keep what the caller put in.
    if (rx1 <= rx0 || ry1 <= ry0 || (rx1 - rx0) * (ry1 - ry0) <= best) continue;
    best = (rx1 - rx0) * (ry1 - ry0);
    x0 = rx0, y0 = ry0, x1 = rx1, y1 = ry1;
  }
  return best > 0;
}

// The screen colour, on every pixel but those a view's background covers.
void paint_screen(const Workstation& w, cairo_t* cr) {
  const auto& bg = w.colours[0];
  cairo_set_source_rgb(cr, bg[0], bg[1], bg[2]);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!background_cover(w, x0, y0, x1, y1)) {
    cairo_paint(cr);
    return;
  }
  if (x0 <= 0 && y0 <= 0 && x1 >= w.width && y1 >= w.height) return;
  // The whole image and the covered rectangle in one path: under the even-odd rule the inner one
  // becomes a hole, leaving a frame to fill. The rule is set back afterwards because the context
  // goes on to draw the views.
  cairo_rectangle(cr, 0, 0, w.width, w.height);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace

// Returns the previous setting so that a caller can put it back.
bool traverse_by_runs(bool on) {
  const bool was = runs_on;
  runs_on = on;
  return was;
}

// Fits the workstation window into the viewport with one scale for both axes, anchored at the
// lower left corner. A unit window in a viewport of 800 by 600 on an image 600 high gives s = 600,
// so NPC (0, 0) lands at pixel (0, 600) and (1, 1) at (600, 0).
void ws_transform(const Workstation& w, double& sx, double& sy, double& tx, double& ty) {
  double ww = w.wswin[1] - w.wswin[0], wh = w.wswin[3] - w.wswin[2];
  double vw = w.wsvp[1] - w.wsvp[0], vh = w.wsvp[3] - w.wsvp[2];
  double s = std::min(vw / ww, vh / wh);
  // A window or viewport without a usable size gives zero, a negative number, infinity or NaN
  // here. A scale of 1 keeps the division in locate defined.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  sx = s;
  sy = -s;
  tx = w.wsvp[0] - s * w.wswin[0];
  ty = w.height - (w.wsvp[2] - s * w.wswin[2]);
}

bool npc_to_pixel(const Workstation& w, double nx, double ny, double& px, double& py) {
  double sx, sy, tx, ty;
  ws_transform(w, sx, sy, tx, ty);
  px = sx * nx + tx;
  py = sy * ny + ty;
  return true;
}

namespace {

// Whether a view drawn after the one at it (higher priority) fills its background over the
// whole pixel rectangle (x0, y0)-(x1, y1): what a view clipped to that rectangle draws there
// is painted over and never shows.
bool covered_above(const Workstation& w, std::vector<int32_t>::const_reverse_iterator it,
                   double x0, double y0, double x1, double y1) {
  const double rx0 = std::round(x0), ry0 = std::round(y0), rx1 = std::round(x1),
               ry1 = std::round(y1);
  // it runs through out_prio in reverse, from the lowest priority up, so the views after it are
  // those drawn later. The rectangles are rounded as the fill is, and one view has to cover the
  // whole rectangle by itself.
  for (auto up = std::next(it); up != w.out_prio.rend(); ++up) {
    const View& u = w.views[*up];
    if (!u.active || u.bgflag != 1) continue;
    double ux0, uy0, ux1, uy1;
    if (!view_rect(w, *up, ux0, uy0, ux1, uy1)) continue;
    if (std::round(ux0) <= rx0 && std::round(uy0) <= ry0 && std::round(ux1) >= rx1 &&
        std::round(uy1) >= ry1)
      return true;
  }
  return false;
}

}  // namespace

// Draws the whole picture anew: the screen colour, then the active views from the back of out_prio
// to its front. Within a view the order is background, clipped contents, border. Pixels written
// straight into the image before this are painted over.
void render(Workstation& w) {
  cairo_t* cr = cairo_create(w.image);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  paint_screen(w, cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  CairoSink sink(w, cr);
  for (auto it = w.out_prio.rbegin(); it != w.out_prio.rend(); ++it) {
    int32_t v = *it;
    const View& vw = w.views[v];
    if (!vw.active) continue;
    double x0, y0, x1, y1;
    bool has_rect = view_rect(w, v, x0, y0, x1, y1);
    const bool hidden = covered_above(w, it, x0, y0, x1, y1);
    cairo_save(cr);
    ws_clip(w, cr);
    if (has_rect && vw.bgflag == 1) {
      const auto& c = w.colours[static_cast<size_t>(std::min(vw.bgcol, ws_colours(w) - 1))];
      cairo_set_source_rgb(cr, c[0], c[1], c[2]);
      cairo_rectangle(cr, std::round(x0), std::round(y0), std::round(x1) - std::round(x0),
                      std::round(y1) - std::round(y0));
      cairo_fill(cr);
    }
    if (vw.xyclip == 1 && has_rect) {
      cairo_rectangle(cr, std::round(x0), std::round(y0), std::round(x1) - std::round(x0),
                      std::round(y1) - std::round(y0));
      cairo_clip(cr);
    }
    // The background above set a colour directly on the context, which the sink does not know
    // about.
    sink.invalidate();
    // A covered view can be left out just when it is clipped to its rectangle; without that clip
    // its primitives might reach past the covering background and show there.
    if (!w.posted[v].empty() && !(vw.xyclip == 1 && has_rect && hidden)) {
      Traverser t(w, sink);
      t.view(v);
    }
    cairo_restore(cr);
    sink.invalidate();
    if (has_rect && vw.bdflag == 1) {
      cairo_save(cr);
      ws_clip(w, cr);
      const auto& c = w.colours[static_cast<size_t>(std::min(vw.bdcol, ws_colours(w) - 1))];
      cairo_set_source_rgb(cr, c[0], c[1], c[2]);
      cairo_set_line_width(cr, 1.0);
      cairo_set_dash(cr, nullptr, 0, 0);
      // A one-pixel line centred half a pixel inside the rectangle. For edges 10 and 20 it runs
      // from 10.5 to 19.5 and colours the pixels 10 and 19, so the border lies within the view.
      cairo_rectangle(cr, std::round(x0) + 0.5, std::round(y0) + 0.5,
                      std::round(x1) - std::round(x0) - 1, std::round(y1) - std::round(y0) - 1);
      cairo_stroke(cr);
      cairo_restore(cr);
    }
  }
  cairo_destroy(cr);
  // Completes pending drawing, so that the functions that read the image memory directly find the
  // finished pixels.
  cairo_surface_flush(w.image);
  w.dirty = false;
}

// Brings the image up to date before its pixels are read or changed. It must also come before
// direct writes, or a redraw still due would paint over them. Owed drawing is dealt with first,
// and a full render is considered just when none is owed.
void ensure_picture(Workstation& w) {
  if (w.owed)
    draw_owed(w);
  else if (w.dirty)
    render(w);
}

namespace {

// What the picture shows: each primitive the traversal hands over, with the clip it is drawn
// under and, for texts, the middle of each character where the picture draws it.
class ShownSink : public Sink {
 public:
  struct Area {
    // The number of primitives listed when the area was added. An area added at 5 can hide the
    // primitives 0 to 4; its own entry, if it is a primitive, gets index 5 and is left alone by
    // finish().
    size_t order;  // drawn after the primitives before it
    std::vector<Pt> p;
    std::vector<size_t> ends;
    double x0, y0, x1, y1;  // bounds
  };

  // Nothing is drawn on this one-pixel surface; it exists to give a context for measuring text.
  // out must outlive the sink, and the indices in Area refer to positions in it, so entries must
  // not be removed during the listing.
  explicit ShownSink(std::vector<PhigsShown>& out) : out_(out) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cr_ = cairo_create(surface_);
    // The font options of the picture, so that advances come out as drawn.
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    fonts_in_use();
  }
  ~ShownSink() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  ShownSink(const ShownSink&) = delete;
  ShownSink& operator=(const ShownSink&) = delete;

  void polyline(const Attr& a, const std::vector<Pt>& p, bool) override {
    point(a, p, {p.size()}, false);
  }
  void markers(const Attr& a, const std::vector<Pt>& p, bool) override {
    point(a, p, std::vector<size_t>(), false);
  }
  void fill(const Attr& a, const std::vector<Pt>& p, const std::vector<size_t>& ends, bool,
            bool) override {
    // The area covers what came before it, not its own point.
    if (p.size() >= 3 && (a.int_style == 1 || a.int_style == 2)) cover(p, ends);
    point(a, p, ends, true);
  }

  void text(const Attr& a, const Text& t, bool) override {
    PhigsShown s = base(a);
    s.text = true;
    s.utf8 = t.utf8;
    s.height = static_cast<float>(std::hypot(t.up.x, t.up.y));
    const double dy = below_reference(t.v);
    // The middle of the body: a quarter height above the base line.
    const double v = dy + 0.25;
    const std::vector<std::string> chars = utf8_chars(t.utf8);
    cairo_matrix_t fm;
    cairo_matrix_init(&fm, t.base.x * kTextEm, t.base.y * kTextEm, -t.up.x * kTextEm,
                      -t.up.y * kTextEm, 0, 0);
    const bool drawable = std::fabs(fm.xx * fm.yy - fm.xy * fm.yx) > 1e-6;
    // Cells are placed by their pitch, without measuring. A text too flat to be drawn is listed
    // too, its characters one base vector apart, because its font matrix could not be set.
    if (t.cells || !drawable) {
      const Pt step = t.cells ? t.pitch : t.base;
      const double k0 = t.cells ? first_cell(t.h, chars.size()) : 0.0;
      for (size_t k = 0; k < chars.size(); ++k) {
        const double c = k0 + static_cast<double>(k);
        add(s, t.origin.x + step.x * c + t.up.x * v, t.origin.y + step.y * c + t.up.y * v);
      }
    } else {
      select_text_font(cr_);
      cairo_set_font_matrix(cr_, &fm);
      cairo_text_extents_t all;
      cairo_text_extents(cr_, t.utf8.c_str(), &all);
      const double part = t.h == 2 ? 0.5 : t.h == 3 ? 1.0 : 0.0;
      // Follows the pen as it moves through the line: ax and ay start at the alignment offset and
      // grow by the advance of each character, and half an advance more gives its middle.
      double ax = -all.x_advance * part, ay = -all.y_advance * part;
      for (const std::string& ch : chars) {
        cairo_text_extents_t e;
        cairo_text_extents(cr_, ch.c_str(), &e);
        add(s, t.origin.x + ax + 0.5 * e.x_advance + t.up.x * v,
            t.origin.y + ay + 0.5 * e.y_advance + t.up.y * v);
        ax += e.x_advance;
        ay += e.y_advance;
      }
    }
    out_.push_back(std::move(s));
  }

  // The clip of the primitives that follow: the workstation window and, when set, the view's
  // rectangle.
  void clip(double x0, double y0, double x1, double y1) {
    cx0_ = x0, cy0_ = y0, cx1_ = x1, cy1_ = y1;
  }

  void cover(const std::vector<Pt>& p, const std::vector<size_t>& ends) {
    Area r{out_.size(), p, ends, 1e300, 1e300, -1e300, -1e300};
    for (const Pt& q : p) {
      r.x0 = std::min(r.x0, q.x);
      r.y0 = std::min(r.y0, q.y);
      r.x1 = std::max(r.x1, q.x);
      r.y1 = std::max(r.y1, q.y);
    }
    // An area hides nothing outside the clip it is drawn under, so its bounds are cut to that
    // clip, and one lying wholly outside is not kept.
    r.x0 = std::max(r.x0, cx0_);
    r.y0 = std::max(r.y0, cy0_);
    r.x1 = std::min(r.x1, cx1_);
    r.y1 = std::min(r.y1, cy1_);
    if (r.x1 > r.x0 && r.y1 > r.y0) areas_.push_back(std::move(r));
  }

  // Marks what no later area paints over.
  void finish() {
    for (size_t i = 0; i < out_.size(); ++i) {
      PhigsShown& s = out_[i];
      if (!s.seen) continue;
      for (size_t k = 0; k < s.cx.size() && s.seen; ++k) {
        const Pt q{s.cx[k], s.cy[k]};
        for (const Area& r : areas_) {
          if (r.order <= i || q.x < r.x0 || q.x > r.x1 || q.y < r.y0 || q.y > r.y1) continue;
          bool in = false;
          size_t first = 0;
          for (size_t end : r.ends) {
            if (end > first) in = inside(q, r.p, first, end, in);
            first = end;
          }
          if (in) {
            s.seen = false;
            break;
          }
        }
      }
    }
  }

  int32_t view = 0;

 private:
  PhigsShown base(const Attr& a) const {
    PhigsShown s;
    s.view = view;
    s.root = path->empty() ? 0 : path->front().strid;
    s.strid = path->empty() ? 0 : path->back().strid;
    s.pickid = a.pickid;
    s.seen = true;
    return s;
  }
  // Records a point and judges it: one point in the clip makes the primitive drawn, and one
  // outside makes it not seen. For a text both can hold, when it is cut by the edge of the clip.
  void add(PhigsShown& s, double x, double y) const {
    s.cx.push_back(static_cast<float>(x));
    s.cy.push_back(static_cast<float>(y));
    if (in_clip(x, y))
      s.drawn = true;
    else
      s.seen = false;
  }
  // A primitive of points p: runs of lines ending at ends (none for markers), closed loops
  // for an area. It is drawn when a point lies in the clip, a line crosses it or the area
  // holds it.
  void point(const Attr& a, const std::vector<Pt>& p, const std::vector<size_t>& ends, bool loops) {
    if (p.empty()) return;
    PhigsShown s = base(a);
    add(s, p[0].x, p[0].y);
    for (const Pt& q : p)
      if (in_clip(q.x, q.y)) s.drawn = true;
    size_t first = 0;
    bool in = false;
    // Catches an area that surrounds the clip: no corner lies in it and no edge crosses it, yet it
    // fills it. As the outline then misses the clip, testing one point of the clip is enough.
    const Pt middle{(cx0_ + cx1_) / 2, (cy0_ + cy1_) / 2};
    for (size_t end : ends) {
      end = std::min(end, p.size());
      for (size_t k = first; k + 1 < end && !s.drawn; ++k)
        if (crosses_clip(p[k], p[k + 1])) s.drawn = true;
      if (loops && end > first + 2) {
        if (!s.drawn && crosses_clip(p[end - 1], p[first])) s.drawn = true;
        in = inside(middle, p, first, end, in);
      }
      first = end;
    }
    if (in) s.drawn = true;
    out_.push_back(std::move(s));
  }
  bool in_clip(double x, double y) const {
    return x >= cx0_ && x <= cx1_ && y >= cy0_ && y <= cy1_;
  }
  // Whether the segment from u to v meets the clip rectangle (cut to it, as Liang and Barsky
  // do, some part is left).
  bool crosses_clip(const Pt& u, const Pt& v) const {
    double t0 = 0, t1 = 1;
    const double dx = v.x - u.x, dy = v.y - u.y;
    const double pq[4][2] = {
        {-dx, u.x - cx0_}, {dx, cx1_ - u.x}, {-dy, u.y - cy0_}, {dy, cy1_ - u.y}};
    for (const auto& [pk, qk] : pq) {
      if (pk == 0) {
        if (qk < 0) return false;
        continue;
      }
      const double r = qk / pk;
      if (pk < 0)
        t0 = std::max(t0, r);
      else
        t1 = std::min(t1, r);
      if (t0 > t1) return false;
    }
    return true;
  }

  std::vector<PhigsShown>& out_;
  std::vector<Area> areas_;
  double cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The primitives of the picture in the order render() draws them.
void shown(const Workstation& w, std::vector<PhigsShown>& out) {
  out.clear();
  ShownSink sink(out);
  double wx0, wy0, wx1, wy1;
  npc_to_pixel(w, w.wswin[0], w.wswin[2], wx0, wy0);
  npc_to_pixel(w, w.wswin[1], w.wswin[3], wx1, wy1);
  const double ax = std::max(0.0, std::min(wx0, wx1)), ay = std::max(0.0, std::min(wy0, wy1));
  const double bx = std::min(static_cast<double>(w.width), std::max(wx0, wx1));
  const double by = std::min(static_cast<double>(w.height), std::max(wy0, wy1));
  for (auto it = w.out_prio.rbegin(); it != w.out_prio.rend(); ++it) {
    const int32_t v = *it;
    const View& vw = w.views[v];
    if (!vw.active) continue;
    double x0, y0, x1, y1;
    const bool has_rect = view_rect(w, v, x0, y0, x1, y1);
    if (has_rect && vw.bgflag == 1) {
      const std::vector<Pt> box = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      // The background is limited by the workstation window and the image, not by the view's own
      // clip, so that wider clip is set while the cover is recorded.
      sink.clip(ax, ay, bx, by);
      sink.cover(box, {4});
    }
    if (vw.xyclip == 1 && has_rect)
      sink.clip(std::max(ax, x0), std::max(ay, y0), std::min(bx, x1), std::min(by, y1));
    else
      sink.clip(ax, ay, bx, by);
    sink.view = v;
    if (!w.posted[v].empty()) {
      const size_t first = out.size();
      Traverser t(w, sink);
      t.view(v);
      // The sink knows the root structure but not its posting priority, so that is filled in
      // afterwards for the entries this view added.
      for (size_t k = first; k < out.size(); ++k)
        for (const Posted& p : w.posted[v])
          if (p.strid == out[k].root) out[k].prio = p.prio;
    }
  }
  sink.finish();
}

}  // namespace

// Takes a device point back to world coordinates of the first active view in in_prio order whose
// clip rectangle holds it. View 0 serves when none does, whether it is active or not, so callers
// that need an active view must check.
int32_t locate(Workstation& w, double dx, double dy, double wpt[3]) {
  double sx, sy, tx, ty;
  ws_transform(w, sx, sy, tx, ty);
  double nx = (dx - tx) / sx, ny = (dy - ty) / sy;
  int32_t chosen = 0;
  for (int32_t v : w.in_prio) {
    const View& vw = w.views[v];
    if (!vw.active) continue;
    if (nx >= vw.clip[0] && nx <= vw.clip[1] && ny >= vw.clip[2] && ny <= vw.clip[3]) {
      chosen = v;
      break;
    }
  }
  const View& vw = w.views[chosen];
  Mat4 inv;
  wpt[0] = wpt[1] = wpt[2] = 0;
  // A view that cannot be inverted still counts as chosen, and its world point stays at the
  // origin, set just above. The same happens further down when the homogeneous coordinate is zero.
  if (!invert(mul(vw.map, vw.orient), inv)) return chosen;
  double in[4] = {nx, ny, 0, 1}, out[4];
  for (int i = 0; i < 4; ++i) {
    out[i] = 0;
    for (int j = 0; j < 4; ++j) out[i] += inv.m[i][j] * in[j];
  }
  if (out[3] != 0) {
    for (int k = 0; k < 3; ++k) wpt[k] = out[k] / out[3];
  }
  return chosen;
}

}  // namespace phigs_impl

using namespace phigs_impl;

extern "C" {

float pxqtxw(const uint16_t* text, const int32_t* len, const float* chh, const float* chxp) {
  if (text == nullptr || len == nullptr || chh == nullptr || chxp == nullptr || *len <= 0)
    return 0.0f;
  std::vector<int32_t> units;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  // Each character is two bytes with the high one first, whatever the byte order of the machine:
  // 00 41 becomes 0x41. At most 256 units are measured.
  for (int32_t k = 0; k < *len && k < 256; ++k) units.push_back(b[2 * k] << 8 | b[2 * k + 1]);
  const std::string utf8 = utf8_of(units);
  if (utf8.empty()) return 0.0f;
  // The advance is in font sizes, so multiplying by height and expansion gives the width in the
  // unit of the height. Character spacing does not enter.
  return static_cast<float>(text_advance(utf8) * kTextEm * *chh * *chxp);
}

void pinpk3(const int32_t* wkid, const int32_t* pkdnr, const int32_t* istat, const int32_t* ippd,
            const int32_t* pp, const int32_t* pet, const float evol[6], const int32_t* ldr,
            const int32_t* datrec) {
  if (log_on()) LogLine("pinpk3").i(wkid).i(pkdnr).i(istat).i(ippd).i(pet).i(ldr).done();
  (void)datrec;
  Workstation* w = need_ws(wkid, FN_INIT_PICK3);
  if (w == nullptr) return;
  if (pkdnr == nullptr || *pkdnr < 1 || *pkdnr > kMaxPickDevices) {
    report(250, FN_INIT_PICK3);
    return;
  }
  if (istat == nullptr || ippd == nullptr || pet == nullptr || evol == nullptr || *ippd < 0 ||
      *ippd > 1024 || (*ippd > 0 && pp == nullptr)) {
    report(2004, FN_INIT_PICK3);
    return;
  }
  // Written as negated comparisons so that a NaN limit is refused as well. The depth range may be
  // empty of extent, the two others may not.
  if (!(evol[0] < evol[1]) || !(evol[2] < evol[3]) || !(evol[4] <= evol[5])) {
    report(254, FN_INIT_PICK3);
    return;
  }
  PickDevice& d = w->pick[*pkdnr - 1];
  d.istat = *istat;
  d.pet = *pet;
  // Three integers per level of the initial path. The checks above come before the first
  // assignment, so a refused call leaves the device as it was.
  d.init_path.assign(pp, pp + 3 * static_cast<size_t>(*ippd));
  std::copy(evol, evol + 6, d.evol);
}

void pxspkm(const int32_t* mode, const int32_t* value) {
  if (log_on()) LogLine("pxspkm").i(mode).i(value).done();
  if (!need_open(FN_X_PICK_MODE)) return;
  if (mode == nullptr || value == nullptr) {
    report(2004, FN_X_PICK_MODE);
    return;
  }
  for (auto& w : st().ws) {
    w->pick_mode[0] = *mode;
    w->pick_mode[1] = *value;
  }
}

void pxspka(const int32_t* wkid, const int32_t* pkdnr, const float* aperture) {
  if (log_on()) LogLine("pxspka").i(wkid).i(pkdnr).f(aperture).done();
  Workstation* w = need_ws(wkid, FN_X_PICK_APERTURE);
  if (w == nullptr) return;
  if (pkdnr == nullptr || *pkdnr < 1 || *pkdnr > kMaxPickDevices) {
    report(250, FN_X_PICK_APERTURE);
    return;
  }
  // The aperture is a distance in image pixels and may be zero, which takes just what passes
  // exactly through the point or holds it. The negated test refuses NaN.
  if (aperture == nullptr || !(*aperture >= 0.0f) || !std::isfinite(*aperture)) {
    report(2004, FN_X_PICK_APERTURE);
    return;
  }
  w->pick[*pkdnr - 1].aperture = *aperture;
}

void pxlocator3(const int32_t* wkid, const int32_t* lcdnr, const float dpt[2], int32_t* viewi,
                float wpt[3]) {
  if (log_on()) {
    LogLine l("pxlocator3");
    l.i(wkid).i(lcdnr);
    if (dpt) l.f(&dpt[0]).f(&dpt[1]);
    l.done();
  }
  Workstation* w = need_ws(wkid, FN_X_LOCATOR);
  if (w == nullptr) return;
  if (lcdnr == nullptr || *lcdnr < 1 || *lcdnr > 4) {
    report(250, FN_X_LOCATOR);
    return;
  }
  if (dpt == nullptr || !std::isfinite(dpt[0]) || !std::isfinite(dpt[1])) {
    report(2004, FN_X_LOCATOR);
    return;
  }
  double p[3];
  int32_t v = locate(*w, dpt[0], dpt[1], p);
  // Outputs are optional: a null pointer skips that result. After an error report they keep what
  // the caller had in them.
  if (viewi) *viewi = v;
  if (wpt)
    for (int k = 0; k < 3; ++k) wpt[k] = static_cast<float>(p[k]);
}

void pxpick_loc(const int32_t* wkid, const int32_t* pkdnr, const int32_t* maxdepth,
                const float dpt[2], int32_t* status, int32_t* depth, int32_t* path, int32_t* viewi,
                float wpt[3]) {
  if (log_on()) {
    LogLine l("pxpick_loc");
    l.i(wkid).i(pkdnr).i(maxdepth);
    if (dpt) l.f(&dpt[0]).f(&dpt[1]);
    l.done();
  }
  // Status 2 and depth 0 are set before any check, so each early return, an error as well as a
  // miss, reports that nothing was picked. Just a hit changes them, to status 1.
  if (status) *status = 2;
  if (depth) *depth = 0;
  Workstation* w = need_ws(wkid, FN_X_PICK_LOC);
  if (w == nullptr) return;
  if (pkdnr == nullptr || *pkdnr < 1 || *pkdnr > kMaxPickDevices) {
    report(250, FN_X_PICK_LOC);
    return;
  }
  if (maxdepth == nullptr || *maxdepth < 0 || *maxdepth > 4096 || dpt == nullptr ||
      !std::isfinite(dpt[0]) || !std::isfinite(dpt[1])) {
    report(2004, FN_X_PICK_LOC);
    return;
  }
  double p[3];
  int32_t v = locate(*w, dpt[0], dpt[1], p);
  if (viewi) *viewi = v;
  if (wpt)
    for (int k = 0; k < 3; ++k) wpt[k] = static_cast<float>(p[k]);
  if (!w->views[v].active) return;
  PickDevice& dev = w->pick[*pkdnr - 1];
  PickSink sink(*w, *pkdnr - 1, Pt{dpt[0], dpt[1]}, dev.aperture);
  Traverser t(*w, sink);
  // Sink and traverser get the same point and aperture. With a smaller aperture here, runs would
  // be passed over that the sink could still take.
  t.probe(Pt{dpt[0], dpt[1]}, dev.aperture);
  t.view(v);
  if (!sink.found) return;
  if (status) *status = 1;
  // The path starts at the posted structure, so a limit cuts off the deepest levels. path needs
  // room for three integers per level: structure, pick identifier and element position.
  int32_t n = std::min(static_cast<int32_t>(sink.hit.size()), *maxdepth);
  if (depth) *depth = n;
  for (int32_t k = 0; k < n && path != nullptr; ++k) {
    path[3 * k] = sink.hit[static_cast<size_t>(k)].strid;
    path[3 * k + 1] = sink.hit[static_cast<size_t>(k)].pickid;
    path[3 * k + 2] = sink.hit[static_cast<size_t>(k)].elem;
  }
}

// ---- rasters --------------------------------------------------------------------------------

void pxsvtr(const int32_t* wkid, const int32_t* target, const int32_t* kind, const int32_t* viewi,
            int32_t* errind, int32_t* handle) {
  if (log_on()) LogLine("pxsvtr").i(wkid).i(target).i(kind).i(viewi).done();
  auto fail = [&](int32_t e) {
    if (errind) *errind = e;
    report(e, FN_X_SAVE_RASTER);
  };
  if (errind) *errind = 0;
  Workstation* w = need_ws(wkid, FN_X_SAVE_RASTER);
  if (w == nullptr) {
    if (errind) *errind = st().open ? 54 : 2;
    return;
  }
  if (kind == nullptr || (*kind != 0 && *kind != 1)) return fail(2000);
  double x0 = 0, y0 = 0, x1 = w->width, y1 = w->height;
  if (*kind == 0) {
    if (viewi == nullptr || *viewi < 0) return fail(114);
    if (*viewi >= kMaxViews) return fail(150);
    view_rect(*w, *viewi, x0, y0, x1, y1);
  } else {
    double ax, ay, bx, by;
    npc_to_pixel(*w, w->wswin[0], w->wswin[2], ax, ay);
    npc_to_pixel(*w, w->wswin[1], w->wswin[3], bx, by);
    x0 = std::min(ax, bx), x1 = std::max(ax, bx), y0 = std::min(ay, by), y1 = std::max(ay, by);
  }
  State& s = st();
  // Checked before the picture is brought up to date, so a refused save does not cost a redraw.
  if (s.rasters.size() >= static_cast<size_t>(kMaxRasters)) return fail(900);
  ensure_picture(*w);
  SavedRaster r;
  r.wkid = w->id;
  // Both edges are limited to the image before the size is taken. On an image 100 wide, a
  // rectangle from 80.4 to 130 gives x = 80 and a width of 100 - 80 = 20; one wholly outside gets
  // size zero.
  r.x = std::clamp(static_cast<int32_t>(std::lround(x0)), 0, w->width);
  r.y = std::clamp(static_cast<int32_t>(std::lround(y0)), 0, w->height);
  r.w = std::clamp(static_cast<int32_t>(std::lround(x1)), 0, w->width) - r.x;
  r.h = std::clamp(static_cast<int32_t>(std::lround(y1)), 0, w->height) - r.y;
  r.w = std::max(r.w, 0);
  r.h = std::max(r.h, 0);
  const unsigned char* data = cairo_image_surface_get_data(w->image);
  int stride = cairo_image_surface_get_stride(w->image);
  r.pixels.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
  // Rows are copied one at a time because the image's stride may exceed its width; the saved
  // pixels are packed without gaps, four bytes each.
  for (int32_t y = 0; y < r.h; ++y)
    std::memcpy(&r.pixels[static_cast<size_t>(y) * static_cast<size_t>(r.w)],
                data + static_cast<size_t>(r.y + y) * static_cast<size_t>(stride) +
                    4 * static_cast<size_t>(r.x),
                4 * static_cast<size_t>(r.w));
  int32_t h = s.next_raster++;
  s.rasters[h] = std::move(r);
  if (handle) *handle = h;
}

void pxrstr(const int32_t* wkid, const int32_t* handle, const int32_t* target, const int32_t* kind,
            const int32_t* a, const int32_t* b, int32_t* errind) {
  if (log_on()) LogLine("pxrstr").i(wkid).i(handle).i(target).i(kind).i(a).done();
  Workstation* w = need_ws(wkid, FN_X_RESTORE_RASTER);
  if (w == nullptr) {
    if (errind) *errind = st().open ? 54 : 2;
    return;
  }
  State& s = st();
  auto it = handle ? s.rasters.find(*handle) : s.rasters.end();
  int32_t err = 0;
  // A raster goes back just to the workstation it was saved from. An unknown handle and one of
  // another workstation give the same error, and neither touches the image.
  if (it == s.rasters.end() || it->second.wkid != w->id) err = 2004;
  if (err == 0 && (kind == nullptr || (*kind != 0 && *kind != 1))) err = 2000;
  if (err != 0) {
    report(err, FN_X_RESTORE_RASTER);
    if (errind) *errind = err;
    return;
  }
  const SavedRaster& r = it->second;
  int32_t ox = r.x, oy = r.y;
  // Kind 1 shifts the raster from its saved position by a and b pixels, a missing one counting as
  // 0; kind 0 puts it back where it came from.
  if (*kind == 1) {
    ox += a ? *a : 0;
    oy += b ? *b : 0;
  }
  // Any redraw still due has to happen first, or it would later wipe out the restored pixels.
  // Flushing before and marking dirty after the direct writes is what Cairo requires around access
  // to its image memory.
  ensure_picture(*w);
  cairo_surface_flush(w->image);
  unsigned char* data = cairo_image_surface_get_data(w->image);
  int stride = cairo_image_surface_get_stride(w->image);
  for (int32_t y = 0; y < r.h; ++y) {
    int32_t ty = oy + y;
    // Pixels that a shift moves off the image are dropped one by one, so a raster may be restored
    // partly.
    if (ty < 0 || ty >= w->height) continue;
    for (int32_t x = 0; x < r.w; ++x) {
      int32_t tx = ox + x;
      if (tx < 0 || tx >= w->width) continue;
      std::memcpy(
          data + static_cast<size_t>(ty) * static_cast<size_t>(stride) +
              4 * static_cast<size_t>(tx),
          &r.pixels[static_cast<size_t>(y) * static_cast<size_t>(r.w) + static_cast<size_t>(x)], 4);
    }
  }
  cairo_surface_mark_dirty(w->image);
  if (errind) *errind = 0;
}

void pxdltr(const int32_t* handle, int32_t* errind) {
  if (log_on()) LogLine("pxdltr").i(handle).done();
  if (!need_open(FN_X_DELETE_RASTER)) {
    if (errind) *errind = 2;
    return;
  }
  if (handle == nullptr || st().rasters.erase(*handle) == 0) {
    report(2004, FN_X_DELETE_RASTER);
    if (errind) *errind = 2004;
    return;
  }
  if (errind) *errind = 0;
}

// ---- pictures -------------------------------------------------------------------------------

static cairo_status_t write_chunk(void* closure, const unsigned char* data, unsigned int len) {
  return std::fwrite(data, 1, len, static_cast<std::FILE*>(closure)) == len
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// Returns 0 on success, 1 for an unknown workstation and 2 for a bad path or a failed write. The
// PNG goes to a temporary file beside the target and is renamed when complete, so a reader finds
// the old file or the whole new one.
int32_t phigs_write_png(int32_t wkid, const char* path) {
  Workstation* w = find_ws(wkid);
  if (w == nullptr) return 1;
  if (path == nullptr || path[0] == '\0') return 2;
  ensure_picture(*w);
  std::string tmp = std::string(path) + ".XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());  // created exclusively, owner-only
  if (fd < 0) return 2;
  std::FILE* f = fdopen(fd, "wb");
  // The stream was not created, so the descriptor still belongs to this function and is closed
  // here. Later on fclose closes it together with the stream.
  if (f == nullptr) {
    close(fd);
    unlink(name.data());
    return 2;
  }
  cairo_status_t rc = cairo_surface_write_to_png_stream(w->image, write_chunk, f);
  bool ok = rc == CAIRO_STATUS_SUCCESS;
  // The call stands before && ok in these lines so that it runs even after an earlier failure;
  // above all fclose must run to release the stream. Syncing before the rename puts the data on
  // disk before the name points to it.
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(name.data(), path) != 0) {
    unlink(name.data());
    return 2;
  }
  return 0;
}

int32_t phigs_pixel(int32_t wkid, int32_t x, int32_t y) {
  Workstation* w = find_ws(wkid);
  if (w == nullptr || x < 0 || y < 0 || x >= w->width || y >= w->height) return -1;
  ensure_picture(*w);
  const unsigned char* data = cairo_image_surface_get_data(w->image);
  int stride = cairo_image_surface_get_stride(w->image);
  uint32_t px;
  std::memcpy(
      &px, data + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x),
      4);
  // The upper byte is masked off, so a colour lies between 0 and 0xFFFFFF and cannot be confused
  // with the -1 for a bad workstation or position.
  return static_cast<int32_t>(px & 0xFFFFFFu);
}

int32_t phigs_paint_pixel(int32_t wkid, int32_t x, int32_t y, int32_t rgb) {
  Workstation* w = find_ws(wkid);
  if (w == nullptr) return 1;
  if (x < 0 || y < 0 || x >= w->width || y >= w->height) return 2;
  ensure_picture(*w);
  cairo_surface_flush(w->image);
  unsigned char* data = cairo_image_surface_get_data(w->image);
  int stride = cairo_image_surface_get_stride(w->image);
  // The upper byte is forced to full, and what the caller has there is ignored. The pixel lasts
  // until the next full render.
  const uint32_t px = 0xFF000000u | (static_cast<uint32_t>(rgb) & 0xFFFFFFu);
  std::memcpy(
      data + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x), &px,
      4);
  cairo_surface_mark_dirty(w->image);
  return 0;
}

}  // extern "C"

// Copies the image into rows packed without stride gaps, so pixel (x, y) is at y * width + x. For
// an unknown workstation the outputs are left unchanged.
bool phigs_snapshot(int32_t wkid, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
  Workstation* w = find_ws(wkid);
  if (w == nullptr) return false;
  ensure_picture(*w);
  width = w->width;
  height = w->height;
  const unsigned char* data = cairo_image_surface_get_data(w->image);
  int stride = cairo_image_surface_get_stride(w->image);
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t px;
      std::memcpy(
          &px,
          data + static_cast<size_t>(y) * static_cast<size_t>(stride) + 4 * static_cast<size_t>(x),
          4);
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          px & 0xFFFFFFu;
    }
  return true;
}

// Works from the posted structures rather than from the image, so pixels painted directly or
// restored from a raster do not show up in the list. out is emptied even when the workstation is
// unknown.
bool phigs_shown(int32_t wkid, std::vector<PhigsShown>& out) {
  out.clear();
  Workstation* w = find_ws(wkid);
  if (w == nullptr) return false;
  shown(*w, out);
  return true;
}
