// The text display kernel: parsing into layout records, measuring, placement, drawing.
#include "display/text/dptextdrw.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/words.h"
#include "display/dspstat.h"
#include "display/text/dptext.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Alignment tables: A by horizontal alignment and root justification, B by alignment
// index, C and C' (negative line pitch) by vertical alignment.
constexpr uint8_t kTabA[5][4] = {{0x00, 0x21, 0x20, 0x00},
                                 {0x00, 0x21, 0x20, 0x00},
                                 {0x31, 0x00, 0x21, 0x00},
                                 {0x30, 0x31, 0x00, 0x00},
                                 {0x30, 0x31, 0x00, 0x00}};
// Indexed by the horizontal alignment and, in the same form, by the vertical one, so a changed
// entry acts on both directions.
constexpr uint8_t kTabB[7] = {0x00, 0x30, 0xC0, 0xA0, 0x80, 0x0E, 0x8C};
constexpr uint8_t kTabC[7] = {0x00, 0x05, 0x00, 0x06, 0x00, 0x00, 0x00};
constexpr uint8_t kTabCn[7] = {0x00, 0x07, 0x00, 0x04, 0x00, 0x00, 0x00};

// Derived lengths of a text (see the header): L0 pitch, L1 width, L2 height, L3 the gap
// between rows, L5 half the height.
struct Metrics {
  // The signs matter: a negative P runs the characters from right to left, a negative Lp stacks
  // the rows upwards. The L values are magnitudes, except that L3 turns negative when the line
  // pitch is smaller than the height.
  float H, W, P, Lp;
  float L0, L1, L2, L3, L5;
};

// Takes four float words in the order height, width, pitch, line pitch. Height 10 and line pitch
// 15 give a gap L3 of 5 and L5 of 5.
Metrics metrics_of(const int32_t* mw) {
  Metrics m{};
  m.H = word_toflt(mw[0]);
  m.W = word_toflt(mw[1]);
  m.P = word_toflt(mw[2]);
  m.Lp = word_toflt(mw[3]);
  m.L0 = std::fabs(m.P);
  m.L1 = std::fabs(m.W);
  m.L2 = std::fabs(m.H);
  m.L3 = std::fabs(m.Lp) - std::fabs(m.H);
  m.L5 = m.L2 / 2.0f;
  return m;
}

bool is_box(int32_t k) {
  return k == TXR_BOX || k == TXR_BOXFLAT || k == TXR_BOXHALF || k == TXR_HEXAGON;
}
// The hexagon is left out: it takes no divider and has an end code of its own.
bool is_open_box(int32_t k) {
  return k == TXR_BOX || k == TXR_BOXFLAT || k == TXR_BOXHALF;
}

// A word of four units v, as they lie in memory.
constexpr uint64_t lanes(uint16_t v) {
  struct Four {
    TEXT16 u[4];
  };
  const TEXT16 u = TEXT16::of(v);
  return std::bit_cast<uint64_t>(Four{{u, u, u, u}});
}

// Parser and measurer over one pool.
class Parser {
 public:
  // Record 0 is the root block at scale 1, with a first row opened in it, so parsing starts inside
  // a row. The line length is still a number of characters here; measure_block turns it into a
  // length.
  Parser(TXTPOOL& pool, const Metrics& m, const int32_t* attrs) : p_(pool), m_(m) {
    p_.n = 0;
    p_.bufend = 0;
    p_.upper = -1;
    p_.upperh = 0.0f;
    p_.truncated = false;
    p_.linelen = static_cast<float>(attrs[8]);
    int32_t j = attrs[4];
    // Running backwards swaps the outer justifications 0 and 2; 1 and 3 stay.
    if (m_.P < 0.0f && (j == 0 || j == 2)) j = 2 - j;
    TXTREC& r = p_.rec[0];
    r = TXTREC{-1, -1, 0, TXR_BLOCK, 1.0f, j, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    last_[0] = -1;
    p_.n = 1;
    cur_ = 0;
    open(TXR_ROW);
  }

  // 0 units are skipped, not taken as the end. A code that is unknown or out of place, or a full
  // pool, stops the parse and sets truncated; what was read up to there is still measured and
  // drawn.
  void run(const TEXT16* text, int32_t units) {
    bool ok = true;
    for (int32_t k = 0; k < units && ok;) {
      const uint16_t u = text[k].value();
      if (u == 0) {
        ++k;
        continue;
      }
      if ((u & 0xFF00u) != 0xF700u) {
        // The characters up to the next 0 unit or structure code go into the run at once.
        const int32_t e = plain_end(text, k + 1, units);
        ok = characters(text + k, e - k);
        k = e;
        continue;
      }
      close_run();
      ok = code(u);
      ++k;
    }
    if (!ok) p_.truncated = true;
    close_run();
    // Trailing blanks go before the open parents are closed, since closing measures them from the
    // run's width.
    trim_last_run();
    while (depth_ > 0) close();
    measure(0);
  }

 private:
  TXTPOOL& p_;
  Metrics m_;
  // Written before they are read: a parent when it is stacked, a last child when its record
  // is created.
  int32_t stack_[TXT_PARENTMAX];
  int32_t last_[TXT_POOLMAX];
  int32_t depth_ = 0;
  // cur_ is the open record that receives children. run_ is the open run or -1, while lastrun_
  // outlives the run, for trimming and for placing the next one in the buffer.
  int32_t cur_ = 0;
  int32_t run_ = -1;
  int32_t lastrun_ = -1;
  bool upper_done_ = false;

  TXTREC& R(int32_t i) { return p_.rec[i]; }

  // Appends a record as last child of parent and passes on its scale and justification; -1 when
  // the pool is full. last_ spares a walk along the sibling chain.
  int32_t newrec(int32_t kind, int32_t parent) {
    if (p_.n >= TXT_POOLMAX) return -1;
    const int32_t i = p_.n++;
    const TXTREC& par = R(parent);
    R(i) = TXTREC{-1, -1, 0, kind, par.scale, par.just, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0};
    if (last_[parent] < 0)
      R(parent).child = i;
    else
      R(last_[parent]).next = i;
    last_[parent] = i;
    last_[i] = -1;
    return i;
  }

  bool open(int32_t kind) {
    // Checked before a record is taken, so a refused open leaves no stray child behind.
    if (depth_ >= TXT_PARENTMAX) return false;
    const int32_t i = newrec(kind, cur_);
    if (i < 0) return false;
    stack_[depth_++] = cur_;
    cur_ = i;
    return true;
  }

  void close() {
    // A parent is measured as it closes, when its children have their sizes. Needs depth_ above 0.
    measure(cur_);
    cur_ = stack_[--depth_];
  }

  static bool plain(uint16_t u) { return u != 0 && (u & 0xFF00u) != 0xF700u; }

  // The first unit from k on that is 0 or a structure code, or units. Four units are tested
  // at a time as the 16-bit lanes of a word: a lane stops when it is 0 or, its low byte
  // masked out, equal to U+F700 (both patterns in memory order). A borrow can mark only lanes
  // after a stopping one, so on a little-endian machine the lowest mark is the first stop.
  static int32_t plain_end(const TEXT16* t, int32_t k, int32_t units) {
    constexpr uint64_t kHigh = lanes(0xFF00), kCode = lanes(0xF700);
    constexpr uint64_t kOne = 0x0001000100010001ull, kTop = 0x8000800080008000ull;
    // Reads four units only where four remain; the plain loop below takes the rest.
    for (; k + 4 <= units; k += 4) {
      uint64_t w;
      std::memcpy(&w, t + k, sizeof w);
      // Masking the low byte and comparing by exclusive or leaves a lane 0 exactly for units
      // U+F700 to U+F7FF.
      const uint64_t c = (w & kHigh) ^ kCode;
      // A zero lane borrows to 0xFFFF and keeps its top bit, while 0x0041 becomes 0x0040 and
      // leaves none. The term with ~ keeps values whose own top bit is set from stopping.
      const uint64_t stop = (((w - kOne) & ~w) | ((c - kOne) & ~c)) & kTop;
      if (stop == 0) continue;
      if constexpr (std::endian::native == std::endian::little)
        return k + std::countr_zero(stop) / 16;
      break;
    }
    while (k < units && plain(t[k].value())) ++k;
    return k;
  }

  // Appends n characters to the open run (opened when none is); false when the buffer
  // filled before all of them fitted.
  bool characters(const TEXT16* c, int32_t n) {
    if (run_ < 0) {
      // Offsets are in bytes. A later run starts after a gap of 4, rounded up to a multiple of 4:
      // an end at 10 gives (10 + 7) / 4 * 4 = 16.
      const int32_t start = lastrun_ < 0 ? 0 : (p_.bufend + 4 + 3) / 4 * 4;
      if (start + 2 > TXT_CHARMAX) return false;
      const int32_t i = newrec(TXR_RUN, cur_);
      if (i < 0) return false;
      R(i).chars = start;
      p_.bufend = start;
      run_ = lastrun_ = i;
    }
    // What still fits is taken even if the rest does not; the false result then ends the parse
    // with these characters kept.
    const int32_t room = (TXT_CHARMAX - p_.bufend) / 2;
    const int32_t take = n < room ? n : room;
    std::memcpy(p_.buf + p_.bufend / 2, c, sizeof(TEXT16) * static_cast<std::size_t>(take));
    p_.bufend += 2 * take;
    R(run_).count += take;
    return take == n;
  }

  void close_run() {
    if (run_ < 0) return;
    measure(run_);
    run_ = -1;
  }

  void trim_last_run() {
    if (lastrun_ < 0) return;
    TXTREC& r = R(lastrun_);
    while (r.count > 0 && p_.buf[r.chars / 2 + r.count - 1].value() == 0x0020) --r.count;
    measure(lastrun_);
  }

  // Opens two levels, the block and its first row, so the end code has to close twice.
  bool block(float scale, int32_t just) {
    if (!open(TXR_BLOCK)) return false;
    R(cur_).scale = scale;
    R(cur_).just = just;
    return open(TXR_ROW);
  }

  // Acts on one structure code, with the run already closed. False means the code does not fit the
  // open record, which ends the parse.
  bool code(uint16_t u) {
    const int32_t k = R(cur_).kind;
    const float s = R(cur_).scale;
    const int32_t side = m_.P < 0.0f ? 2 : 0;
    switch (u) {
      case 0xF701:
      case 0xF716:
        return true;
      // A row break is valid directly in a row and replaces it with a sibling.
      case 0xF700:
        if (k != TXR_ROW) return false;
        close();
        return open(TXR_ROW);
      case 0xF702: {
        if (!is_open_box(k)) return false;
        const int32_t i = newrec(TXR_DIVIDER, cur_);
        if (i < 0) return false;
        // Width and height of a divider are fixed here because measure has no access to the box
        // kind.
        R(i).natw = k == TXR_BOXFLAT ? 0.0f : s * m_.L0;
        R(i).height = s * m_.L2 * (k == TXR_BOX ? 1.0f : 0.5f);
        measure(i);
        return true;
      }
      case 0xF703:
        if (!is_open_box(k)) return false;
        close();
        return true;
      case 0xF709:
      case 0xF70B:
      case 0xF70D:
        // Record kinds are the opening codes themselves, and each end code here is one higher:
        // 0xF709 closes what 0xF708 opened.
        if (k != u - 1) return false;
        close();
        return true;
      case 0xF704:
      case 0xF705:
      case 0xF706:
      case 0xF708:
      case 0xF70A:
      case 0xF70C:
        return open(u);
      case 0xF707:
        // This scale multiplies when nested, 0.75 within 0.75 giving 0.5625; the next two blocks
        // set a fixed scale whatever surrounds them.
        return block(0.75f * s, 1);
      case 0xF710:
        return block(0.5f, side);
      case 0xF712:
        return block(0.75f, side);
      case 0xF714:
        return block(s, side);
      case 0xF711:
      case 0xF713:
      case 0xF715:
        // The row's parent must be a block other than the root at index 0, so a stray end code
        // cannot close the text itself.
        if (k != TXR_ROW || depth_ < 2 || stack_[depth_ - 1] == 0) return false;
        if (R(stack_[depth_ - 1]).kind != TXR_BLOCK) return false;
        close();
        close();
        return true;
      case 0xF70E: {
        // The text can be split once; a second such code ends the parse.
        if (upper_done_) return false;
        upper_done_ = true;
        while (depth_ > 0) close();
        // Everything is closed and the root measured, to keep the height of the part before the
        // split. A row holding a spacer follows, whose index tells place() that there are two
        // parts.
        measure(0);
        p_.upperh = R(0).height;
        if (!open(TXR_ROW)) return false;
        const int32_t sp = newrec(TXR_SPACER, cur_);
        if (sp < 0) return false;
        measure(sp);
        p_.upper = sp;
        close();
        return open(TXR_ROW);
      }
      default:
        return false;
    }
  }

  // Children aligned on their reference lines; enl gives each child's enlargement of its
  // height (its reference height grows by half of it).
  template <class Enl>
  void align(int32_t i, Enl enl, float& width, float& refh, float& above, int32_t& rchild,
             int32_t& achild) {
    // The extents below and above the reference line are maximised separately and added by the
    // caller. Children with height 10, reference 5 and height 10, reference 8 give 8 below and 5
    // above, 13 in all. On a tie the first child is kept.
    width = refh = above = 0.0f;
    rchild = achild = -1;
    bool first = true;
    for (int32_t c = R(i).child; c >= 0; c = R(c).next) {
      const float e = enl(R(c), first);
      first = false;
      const float r = R(c).refh + e / 2.0f, a = R(c).height + e - r;
      width += R(c).width;
      if (rchild < 0 || r > refh) {
        refh = r;
        rchild = c;
      }
      if (achild < 0 || a > above) {
        above = a;
        achild = c;
      }
    }
  }

  // Sets size and reference height of one record from its kind, its scale and its children, which
  // must be measured already. The reference height counts upwards from the lower edge.
  void measure(int32_t i) {
    TXTREC& r = R(i);
    const float s = r.scale;
    const Metrics& m = m_;
    switch (r.kind) {
      case TXR_RUN:
        if (r.count == 0) {
          r.width = r.height = r.refh = 0.0f;
        } else {
          // Five characters at pitch 8 and scale 0.75 are 30 wide.
          r.width = static_cast<float>(r.count) * m.L0 * s;
          r.height = m.L2 * s;
          r.refh = r.height / 2.0f;
        }
        r.natw = r.width;
        return;
      case TXR_DIVIDER:
        r.width = r.natw;
        r.refh = r.height / 2.0f;
        return;
      case TXR_SPACER:
        r.width = 0.0f;
        r.height = m.L3;
        r.refh = m.L3 / 2.0f;
        return;
      case TXR_ROW:
        measure_row(r);
        return;
      case TXR_BLOCK:
        measure_block(i);
        return;
      case TXR_UNDER:
      case TXR_OVER: {
        // An empty underline or overline keeps one character's height plus the space for the line.
        if (r.child < 0) {
          r.width = 0.0f;
          r.height = (m.L5 + m.L2) * s;
          r.refh = r.height / 2.0f;
        } else {
          float w = 0, rh = 0, ab = 0;
          int32_t rc = 0, ac = 0;
          align(
              i, [](const TXTREC&, bool) { return 0.0f; }, w, rh, ab, rc, ac);
          r.width = w;
          r.height = rh + ab + m.L5 * s;
          // An underline lies below the characters and lifts the reference line by its space; an
          // overline adds the same space on top.
          r.refh = rh + (r.kind == TXR_UNDER ? m.L5 * s : 0.0f);
        }
        r.natw = r.width;
        return;
      }
      default: {  // boxes
        // The margin is half a character height, or a quarter for the flat and half boxes. Align
        // receives twice the margin because it puts half of it on either side.
        const float mg = m.L5 * s * (r.kind == TXR_BOXFLAT || r.kind == TXR_BOXHALF ? 0.5f : 1.0f);
        const float sides = r.kind == TXR_BOXFLAT ? 0.0f : 2.0f * m.L0 * s;
        if (r.child < 0) {
          r.width = 2.0f * m.L0 * s;
          r.height = 2.0f * m.L2 * s;
          r.refh = m.L2 * s;
        } else {
          float w = 0, rh = 0, ab = 0;
          int32_t rc = 0, ac = 0;
          align(
              i, [mg](const TXTREC&, bool) { return 2.0f * mg; }, w, rh, ab, rc, ac);
          r.width = w + sides;
          r.height = rh + ab;
          r.refh = rh;
        }
        r.natw = r.width;
        return;
      }
    }
  }

  void measure_row(TXTREC& r) {
    const Metrics& m = m_;
    const float s = r.scale;
    // An empty row still takes a full line pitch, so blank lines keep their space.
    if (r.child < 0) {
      r.width = 0.0f;
      r.height = (m.L2 + m.L3) * s;
      r.refh = r.height / 2.0f;
      r.natw = 0.0f;
      return;
    }
    float w = 0, rh = 0, ab = 0;
    int32_t rc = -1, ac = -1;
    int32_t fl = 0;  // the block children's flags, gathered in the same walk
    bool blk = false;
    const int32_t self = static_cast<int32_t>(&r - p_.rec);
    align(
        self,
        [&m, &fl, &blk](const TXTREC& c, bool first) {
          if (is_box(c.kind)) {
            // A box brings its margin along, so less is added than for a run: with L3 8 and L5 5 a
            // box of scale 1 gets 3, a run 8.
            const float e = (m.L3 - m.L5) * c.scale;
            return e > 0.0f ? e : 0.0f;
          }
          if (c.kind == TXR_BLOCK) {
            fl |= c.flags;
            blk = true;
            return first ? 0.0f : m.L3 * c.scale;
          }
          return m.L3 * c.scale;
        },
        w, rh, ab, rc, ac);
    r.width = r.natw = w;
    r.refh = rh;
    r.height = rh + ab;
    auto framing = [this](int32_t c) {
      return c >= 0 && (R(c).kind == TXR_BOX || R(c).kind == TXR_HEXAGON);
    };
    // A box or hexagon that sets the lower extent marks both nibbles, one that sets just the upper
    // extent the low nibble. Other rows take over the flags of their blocks.
    if (framing(rc))
      fl = 0x88;
    else if (framing(ac))
      fl |= 0x08;
    else if (!blk)
      fl &= ~0x80;
    r.flags = fl;
  }

  void measure_block(int32_t i) {
    TXTREC& r = R(i);
    const Metrics& m = m_;
    const float s = r.scale;
    float w = 0.0f, h = 0.0f;
    int32_t rows = 0, prev = -1;
    for (int32_t c = r.child; c >= 0; c = R(c).next) {
      ++rows;
      if (R(c).width > w) w = R(c).width;
      h += R(c).height;
      if (prev >= 0) {
        const int32_t a = R(prev).flags, b = R(c).flags;
        // Joins the nibbles of two neighbouring rows that meet at their common edge; which row
        // gives which nibble follows the stacking direction.
        const int32_t comb = m.Lp >= 0.0f ? (a & 0xF0) | (b & 0x0F) : (a & 0x0F) | (b & 0xF0);
        // When exactly one of the two marks is set the rows move apart by half of L5: with L3 8
        // and L5 5 that is 4 - 1.5 = 2.5, times the scale.
        if (comb != 0x88 && (comb & 0x88) != 0) h += (m.L3 / 2.0f - (m.L3 - m.L5) / 2.0f) * s;
      }
      prev = c;
    }
    r.width = w;
    r.height = h;
    // A single row passes its reference line on, so the block lines up with its neighbours by its
    // characters; several rows use the middle.
    r.refh = rows == 1 ? R(r.child).refh : h / 2.0f;
    if (i == 0 && p_.linelen > 0.0f) {
      const float len = p_.linelen * m.L0;
      // Justification 3 stretches the rows to the line length. natw keeps the unstretched width,
      // from which draw_rows works out the new pitch.
      if (r.just == 3) {
        r.width = len;
        for (int32_t c = r.child; c >= 0; c = R(c).next) {
          R(c).natw = R(c).width;
          R(c).width = len;
        }
      } else if (len <= w) {
        r.width = w;
        // Length 40 against a widest row of 50 leaves -10, which place() uses to shift the start.
        p_.linelen = len - w;  // the shortfall, a length (zero or negative)
      } else {
        r.width = len;
      }
    } else if (r.just == 3) {
      // Without a line length the rows are stretched to the widest of them.
      for (int32_t c = r.child; c >= 0; c = R(c).next) {
        R(c).natw = R(c).width;
        R(c).width = w;
      }
    }
  }
};

// Area given to a record while drawing, unsheared and unrotated. ref is the height of the
// reference line; pitch has its sign and any stretching, pmag is its magnitude.
struct Frame {
  float x0, y0, x1, y1, ref, pitch, pmag;
};

// Drawing of a measured pool.
class Drawer {
 public:
  // Keeps references to the pool and to drawn, and the attrs pointer, so they must outlive it.
  // drawn is never cleared here, just set to 1.
  Drawer(const TXTPOOL& pool, const Metrics& m, const int32_t* attrs, int32_t mode, float x,
         float y, float tol, int32_t& drawn)
      : p_(pool), m_(m), attrs_(attrs), mode_(mode), x_(x), y_(y), tol_(tol), drawn_(drawn) {
    const DSPSTAT& d = dspstat;  // the font words hold for the whole text
    // Base -0.2, top 1.0 and width factor 1 give 0.8 - 1.2 = -0.4.
    fz_ = d.fnt_base + d.fnt_top - (d.fnt_top - d.fnt_base) * d.fnt_wfac;
    e_ = std::fabs(1.0f - d.fnt_hfac);
    if (attrs[0] != 0) {  // angle 0 keeps c_ = 1, s_ = 0, its cosine and sine
      const double a = attrs[0] * kPi / 1800.0;
      c_ = static_cast<float>(std::cos(a));
      s_ = static_cast<float>(std::sin(a));
    }
    const double sl = attrs[7] * kPi / 1800.0;
    // Uses the same cosine limit as dp_drwtxt, so text and attributes agree on when a slant is
    // dropped.
    if (attrs[7] != 0 && std::fabs(std::cos(sl)) >= 1e-6) {
      t_ = static_cast<float>(std::tan(sl));
      cosl_ = static_cast<float>(std::cos(sl));
      slant_ = true;
    }
  }

  // Root frame by the placement rules.
  Frame place() const {
    const TXTREC& root = p_.rec[0];
    const Metrics& m = m_;
    int32_t a = attrs_[5];
    if (a < 0 || a > 4) a = 0;
    // Backward text mirrors the alignment, 1 becoming 3, as its start lies on the right.
    if (m.P < 0.0f) a = 4 - a;
    int32_t j = root.just;
    if (j < 0 || j > 3) j = 0;
    float x0 = x_;
    const float L4 = p_.linelen;
    const uint8_t ta = kTabA[a][j];
    // A negative line length is the shortfall found while measuring; the table bits choose its
    // direction and whether half of it applies.
    if (L4 < 0.0f && (ta & 0x30) != 0) {
      float d = L4;
      if ((ta & 0x30) == 0x30) d = -d;
      if ((ta & 0x01) != 0) d /= 2.0f;
      if (m.P < 0.0f) d = -d;
      x0 = x_ + d;
    }
    const uint8_t b = kTabB[a];
    // Both upper bits centre the text on the origin, one alone puts its far edge there. The next
    // pair shifts by half a character.
    if ((b & 0xC0) == 0xC0)
      x0 -= root.width / 2.0f;
    else if ((b & 0xC0) != 0)
      x0 -= root.width;
    if ((b & 0x30) == 0x30)
      x0 -= m.L0 / 2.0f;
    else if ((b & 0x30) != 0)
      x0 += m.L0 / 2.0f;
    int32_t v = attrs_[6];
    if (v < 0 || v > 6) v = 1;
    // Mirrors the vertical alignment for rows stacked upwards: 1 becomes 3, and 5 and 6, where 4 -
    // v is negative, change places.
    if (m.Lp < 0.0f) v = 4 - v >= 0 ? 4 - v : 11 - v;
    float h = root.height;
    if (p_.upper >= 0) {
      // In a split text the first part and the gap are taken off, so the vertical alignment works
      // on the remaining height.
      h = root.height - p_.upperh - m.L3;
      v = 4;
    }
    const uint8_t cv = m.Lp < 0.0f ? kTabCn[v] : kTabC[v];
    float y0 = y_;
    if ((cv & 0x07) == 0) {
      const uint8_t bv = kTabB[v];
      if ((bv & 0xC0) == 0xC0)
        y0 = y_ - h / 2.0f;
      else if ((bv & 0xC0) != 0)
        y0 = y_ - h;
      if ((bv & 0x30) == 0x30)
        y0 -= m.L2 / 2.0f;
      else if ((bv & 0x30) != 0)
        y0 += m.L2 / 2.0f;
      if ((bv & 0x0C) == 0x0C) y0 += (bv & 0x02) != 0 ? m.L3 : -m.L3;
    } else {
      int32_t row = root.child;
      if ((cv & 0x02) == 0)
        for (int32_t c = root.child; c >= 0; c = p_.rec[c].next) row = c;
      if (row >= 0) {
        // Puts a row's reference line on the origin. With h 40, row height 15 and reference 7.5,
        // y0 goes down by 25 + 7.5, and the line of a top row is back at y.
        if ((cv & 0x01) == 0) y0 -= h - p_.rec[row].height;
        y0 -= p_.rec[row].refh;
      }
    }
    return Frame{x0, y0, x0 + root.width, y0 + root.height, y0 + root.refh, m.P, m.L0};
  }

  // Gives four corners, sheared about the middle height and turned about the origin. Kind 4 widens
  // them for highlighting; 2 and 3 cut off half the character gap at both ends, and 2 also draws
  // the outline.
  void corners(const Frame& f, float s, int32_t kind, float* out) const {
    float x0 = f.x0, x1 = f.x1, y0 = f.y0, y1 = f.y1;
    if (kind == 4) {
      x0 -= s * m_.L1 / 4.0f;
      x1 += s * m_.L1 / 4.0f;
      y0 -= (m_.L5 + m_.L3) * s / 2.0f;
      y1 += (m_.L5 + m_.L3) * s / 2.0f;
    } else if (kind == 2 || kind == 3) {
      // Pitch 10 and width 8 at scale 1 take 1 off each end.
      const float d = (f.pmag - m_.L1) * s / 2.0f;
      x0 += d;
      x1 -= d;
    }
    const float sh = t_ * (y1 - y0) / 2.0f;
    const float px[4] = {x0 - sh, x1 - sh, x1 + sh, x0 + sh};
    const float py[4] = {y0, y0, y1, y1};
    for (int k = 0; k < 4; ++k) rotate(px[k], py[k], out[2 * k], out[2 * k + 1]);
    if (kind == 2) {
      float lx[5], ly[5];
      for (int k = 0; k < 5; ++k) {
        lx[k] = out[2 * (k % 4)];
        ly[k] = out[2 * (k % 4) + 1];
      }
      gi_ppl(5, lx, ly);
    }
    if (kind != 4) drawn_ = 1;
  }

  void draw(const Frame& root) {
    float box[8];
    // Kind 1 draws nothing; the call is made to report the text as drawn.
    if (mode_ != 3) corners(root, 1.0f, 1, box);  // mode 3 looks for a visible run only
    draw_rows(0, root);
  }

 private:
  const TXTPOOL& p_;
  Metrics m_;
  const int32_t* attrs_;
  int32_t mode_;
  float x_, y_, tol_;
  int32_t& drawn_;
  float c_ = 1.0f, s_ = 0.0f, t_ = 0.0f, cosl_ = 1.0f;
  float fz_ = 0.0f, e_ = 0.0f;  // the font's start offset factor and height excess
  bool slant_ = false;
  // Set once something visible is found in mode 3; it ends the walk at every level.
  bool stop_ = false;
  int32_t depth_ = 0;

  void rotate(float px, float py, float& ox, float& oy) const {
    const float dx = px - x_, dy = py - y_;
    ox = x_ + dx * c_ - dy * s_;
    oy = y_ + dx * s_ + dy * c_;
  }

  // A polyline sheared about the middle height ym, then rotated.
  void line(int32_t n, const float* px, const float* py, float ym) const {
    // Room for 8 points, so n must not exceed 8; the longest outline used has 7.
    float lx[8], ly[8];
    for (int32_t k = 0; k < n; ++k) rotate(px[k] + t_ * (py[k] - ym), py[k], lx[k], ly[k]);
    gi_ppl(n, lx, ly);
  }

  // The frame comes by value because rows are cut from it: from the top when Lp is positive or
  // zero, else from the bottom.
  void draw_rows(int32_t blk, Frame f) {
    const Metrics& m = m_;
    ++depth_;
    // From depth TXT_FRAMEMAX on nothing is cut off any more, and the rows share the whole frame.
    const bool carve = depth_ < TXT_FRAMEMAX;
    for (int32_t c = p_.rec[blk].child; c >= 0 && !stop_; c = p_.rec[c].next) {
      const TXTREC& row = p_.rec[c];
      Frame r = f;
      if (carve) {
        if (m.Lp >= 0.0f) {
          r.y0 = f.y1 - row.height;
          f.y1 = r.y0;
        } else {
          r.y1 = f.y0 + row.height;
          f.y0 = r.y1;
        }
        if (row.flags != 0x88 && (row.flags & 0x88) != 0) {
          const float adj = (m.L3 / 2.0f - (m.L3 - m.L5) / 2.0f) * row.scale;
          if (m.Lp >= 0.0f)
            f.y1 -= adj;
          else
            f.y0 += adj;
        }
      }
      r.ref = r.y0 + row.refh;
      // An empty row has used up its height above but has nothing to draw.
      if (row.child < 0) continue;
      const float w = row.width;
      switch (row.just) {
        case 1: {
          const float mid = (f.x0 + f.x1) / 2.0f;
          r.x0 = mid - w / 2.0f;
          r.x1 = mid + w / 2.0f;
          break;
        }
        case 2:
          r.x0 = f.x1 - w;
          r.x1 = f.x1;
          break;
        case 3: {
          const float l0 = m.L0 * row.scale;
          const bool differs = std::fabs(w - row.natw) > tol_;
          if (differs && row.natw - l0 > tol_) {
            // Stretches the distance between the first and last character centres. Five characters
            // at pitch 10 brought to width 90 give k = 80 / 40 = 2 and pitch 20; moving x0 left by
            // half the increase, 5, keeps the first centre at 5 and the last at 85. A single
            // character has no such distance and is not stretched.
            const float k = (w - l0) / (row.natw - l0);
            const float inc = r.pmag * k - r.pmag;
            r.pitch *= k;
            r.pmag = std::fabs(r.pitch);
            r.x0 = f.x0 - inc * row.scale / 2.0f;
            r.x1 = f.x0 + w + inc * row.scale / 2.0f;
          } else {
            r.x1 = f.x0 + (differs ? row.natw : w);
          }
          break;
        }
        default:
          r.x0 = f.x0;
          r.x1 = f.x0 + w;
          break;
      }
      draw_children(c, r);
    }
    --depth_;
  }

  void draw_children(int32_t rec, Frame f) {
    ++depth_;
    const bool carve = depth_ < TXT_FRAMEMAX;
    for (int32_t c = p_.rec[rec].child; c >= 0 && !stop_; c = p_.rec[c].next) {
      const TXTREC& ch = p_.rec[c];
      float w = ch.width;
      // Child widths were measured at the plain pitch and have to follow the stretched one.
      if (ch.just == 3 && m_.P != 0.0f) w *= f.pitch / m_.P;
      Frame cf = f;
      if (carve) {
        if (m_.P >= 0.0f) {
          cf.x1 = f.x0 + w;
          f.x0 = cf.x1;
        } else {
          cf.x0 = f.x1 - w;
          f.x1 = cf.x0;
        }
      }
      // Children hang on the common reference line, whatever their heights.
      cf.y0 = f.ref - ch.refh;
      cf.y1 = cf.y0 + ch.height;
      draw_rec(c, cf, f);
    }
    --depth_;
  }

  void draw_rec(int32_t i, Frame f, const Frame& parent) {
    const TXTREC& r = p_.rec[i];
    const Metrics& m = m_;
    const float s = r.scale;
    switch (r.kind) {
      case TXR_BLOCK:
        draw_rows(i, f);
        return;
      case TXR_RUN:
        if (r.count <= 0) return;
        // The extent comes from the count and current pitch, measured from the side where the text
        // starts.
        if (m.P >= 0.0f)
          f.x1 = f.x0 + static_cast<float>(r.count) * f.pmag * s;
        else
          f.x0 = f.x1 - static_cast<float>(r.count) * f.pmag * s;
        if (mode_ == 1) {
          write_run(r, f);
        } else if (mode_ == 2) {
          float box[8];
          corners(f, s, 2, box);
        } else if (mode_ == 3) {
          drawn_ = 1;
          stop_ = true;
        }
        return;
      case TXR_DIVIDER: {
        if (mode_ == 3) return;
        const float xm = f.x0 + r.natw / 2.0f * (m.L0 > 0.0f ? f.pmag / m.L0 : 1.0f);
        // The parent frame is the box interior, already reduced by the margin. The divider's half
        // height equals that margin, 5 for a box with L2 10, so the line meets the box edges.
        const float yb = parent.y0 - r.refh, yt = parent.y1 + r.refh;
        const float px[2] = {xm, xm}, py[2] = {yb, yt};
        line(2, px, py, (yb + yt) / 2.0f);
        return;
      }
      case TXR_SPACER:
        return;
      case TXR_UNDER:
      case TXR_OVER: {
        if (mode_ != 3) {
          const float d = (f.pmag - m.L1) * s / 2.0f;
          const float yl = r.kind == TXR_UNDER ? f.y0 : f.y1;
          const float px[2] = {f.x0 + d, f.x1 - d}, py[2] = {yl, yl};
          line(2, px, py, (f.y0 + f.y1) / 2.0f);
        }
        Frame in = f;
        if (r.kind == TXR_UNDER)
          in.y0 += s * m.L2 / 2.0f;
        else
          in.y1 -= s * m.L2 / 2.0f;
        draw_children(i, in);
        return;
      }
      default:
        break;
    }
    // Boxes.
    const bool flat = r.kind == TXR_BOXFLAT;
    const float side = flat ? 0.0f : s * m.L0 / 2.0f;
    const float ym = (f.y0 + f.y1) / 2.0f;
    const float bx0 = f.x0 + side, bx1 = f.x1 - side;
    // The box itself is visible, so its contents need no search.
    if (mode_ == 3) {
      Frame t = f;
      t.x0 = bx0;
      t.x1 = bx1;
      float box[8];
      corners(t, s, 3, box);
      stop_ = true;
      return;
    }
    if (r.kind == TXR_HEXAGON) {
      const float d = s * m.L1 / 2.0f;
      const float px[7] = {bx0, bx0 + d, bx1 - d, bx1, bx1 - d, bx0 + d, bx0};
      const float py[7] = {ym, f.y0, f.y0, ym, f.y1, f.y1, ym};
      line(7, px, py, ym);
    } else {
      const float px[5] = {bx0, bx1, bx1, bx0, bx0};
      const float py[5] = {f.y0, f.y0, f.y1, f.y1, f.y0};
      line(5, px, py, ym);
    }
    // Must match the margin in measure, otherwise dividers and contents no longer fit the box.
    const float mg = s * m.L2 / 2.0f * (flat || r.kind == TXR_BOXHALF ? 0.5f : 1.0f);
    Frame in = f;
    in.y0 += mg;
    in.y1 -= mg;
    // A second half pitch inside the line makes a full pitch on each side, the width that measure
    // added.
    in.x0 = bx0 + side;
    in.x1 = bx1 - side;
    draw_children(i, in);
  }

  // Same rules as set_sizes in the text element display, for a single run; both have to compute
  // alike, since a text may use either.
  void set_chattr(float hp, float wp, float pp) const {
    const DSPSTAT& d = dspstat;
    const float h = std::fabs(hp) * d.fnt_hfac;
    if (!(h > 0.0f) || !std::isfinite(h)) return;
    gi_pschh(h);
    const float sp = (std::fabs(pp) - std::fabs(wp) * d.fnt_wfac) / h;
    if (std::isfinite(sp)) gi_pschsp(sp);
    const float xp = std::fabs(wp) / (h * d.fnt_xfac);
    if (std::isfinite(xp)) gi_pschxp(xp);
  }

  void write_run(const TXTREC& r, const Frame& f) const {
    const Metrics& m = m_;
    const DSPSTAT& d = dspstat;
    const float s = r.scale;
    const float pp = (f.pitch >= 0.0f ? f.pmag : -f.pmag) * s;
    // Centre of the first character, half a pitch in from the starting side; the offset to the
    // writing position is added after the rotation.
    const float ax = m.P >= 0.0f ? f.x0 + f.pmag * s / 2.0f : f.x1 - f.pmag * s / 2.0f;
    float axr = 0.0f, ayr = 0.0f;
    rotate(ax, f.ref, axr, ayr);
    float hp = m.H * s;
    // Skewing lowers a character by the cosine, so the height is raised beforehand.
    if (slant_) hp /= cosl_;
    const float wp = m.W * s;
    // The cases in which the values already in force do not fit the run: another scale, a line
    // length or justification 3.
    const bool own = s != 1.0f || attrs_[8] != 0 || r.just == 3;
    if (own) set_chattr(hp, wp, pp);
    const float w = std::fabs(wp) * d.fnt_wfac;
    const float fz = fz_;
    float e = e_;
    if (hp < 0.0f) e = -e;
    if (slant_) e *= cosl_;
    // Moves from the character's centre to the font's starting point. With fz -0.4 and w 10 that
    // is -3 running forward and 7 running backward.
    const float along = pp > 0.0f ? -0.5f * (1.0f + fz) * w : 0.5f * (1.0f - fz) * w;
    const float up = 0.5f * e * std::fabs(hp);
    const float sx = axr + along * c_ - up * s_;
    const float sy = ayr + along * s_ + up * c_;
    TEXT16 buf[TXT_CHARMAX / 2 + 1];
    const int32_t n = r.count;
    std::memcpy(buf, p_.buf + r.chars / 2, sizeof(TEXT16) * static_cast<std::size_t>(n));
    // dp_wrttext finds the length by this end unit; buf has one unit more than the pool's buffer
    // holds.
    buf[n] = TX_END;
    dp_wrttext(sx, sy, buf);
    // A following run of scale 1 may set nothing itself, so the unscaled values are put back.
    if (own && s != 1.0f) {
      float h1 = m.H;
      if (slant_) h1 /= cosl_;
      set_chattr(h1, m.W, m.P);
    }
  }
};

}  // namespace

namespace {

void parse(const TEXT16* text, int32_t bytes, const Metrics& m, const int32_t* attrs,
           TXTPOOL& pool) {
  Parser ps(pool, m, attrs);
  // An odd last byte is dropped; a null text or a negative length is parsed as empty.
  int32_t units = bytes / 2;
  if (units < 0 || text == nullptr) units = 0;
  ps.run(text, units);
}

}  // namespace

void dp_txtparse(const TEXT16* text, const int32_t& bytes, const int32_t* metrics,
                 const int32_t* attrs, TXTPOOL& pool) {
  parse(text, bytes, metrics_of(metrics), attrs, pool);
}

// Mode 1 writes the text, 2 outlines its runs, 3 looks for something visible, 4 returns the four
// corners of the whole text. drawn is set to 1 or left alone, so the caller gives it its start
// value.
void dp_textdraw(const int32_t& mode, const float& x, const float& y, const TEXT16* text,
                 const int32_t& bytes, const int32_t* metrics, const int32_t* attrs,
                 const float& tol, float* box, int32_t& drawn) {
  if (mode < 1 || mode > 4 || metrics == nullptr || attrs == nullptr) return;
  const bool empty =
      text == nullptr || bytes < 2 || text[0].value() == 0 || text[0].value() == 0xF716;
  if (empty) {
    // The box of an empty text shrinks to its origin, so the caller still gets defined corners.
    if (mode == 4 && box != nullptr) {
      for (int k = 0; k < 4; ++k) {
        box[2 * k] = x;
        box[2 * k + 1] = y;
      }
    } else if (mode == 1 && phstat.wkid != 2) {
      // A small circle marks an empty text, so it stays visible.
      gi_pxcrcl(x, y, 0.06f * dspstat.view_scale);
      drawn = 1;
    }
    return;
  }
  const Metrics m = metrics_of(metrics);
  // A text without height has nothing to show; its attributes would not be finite.
  if (mode != 4 && !(m.L2 > 0.0f)) return;
  // One pool per thread, filled anew on each call, so nothing may keep a pointer into it.
  static thread_local TXTPOOL pool;
  parse(text, bytes, m, attrs, pool);
  Drawer dr(pool, m, attrs, mode, x, y, tol, drawn);
  // Needs the finished parse: the root's size and a line length turned into a shortfall come from
  // measuring.
  const Frame root = dr.place();
  if (mode == 4) {
    float out[8];
    dr.corners(root, 1.0f, 4, out);  // kind 4 leaves drawn alone
    if (box != nullptr) std::memcpy(box, out, sizeof out);
    return;
  }
  dr.draw(root);
}
