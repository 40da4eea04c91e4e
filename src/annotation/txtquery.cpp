// Reading a text-bearing element.
#include "annotation/txtquery.h"

#include <cmath>
#include <cstring>

#include "annotation/txtmod.h"
#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/geom.h"
#include "model/propblk.h"
#include "model/root.h"
#include "tavrin.h"

namespace {

// Property kind of a model header record that holds the model's rotation.
constexpr int32_t kRotationProp = 12;
// Root entry of the model header record.
constexpr int32_t kHeaderEntry = 3;
// Property kind of a frame text that holds its side flag.
constexpr int32_t kSideProp = 500;
// Smallest rotation that is removed (0.01 degree, in radians).
constexpr double kLeastRotation = 0.0001745329;
constexpr double kPi = 3.14159265358979323846;

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; a rotation and its
// opposite therefore round to the same size.
int32_t round_away(double x) {
  return static_cast<int32_t>(std::lround(x));
}

bool is_frame_text(int32_t type, int32_t sub) {
  return type == 3014 && sub == 2;
}

// The size of the span bounds the count, so a text without an end unit counts as full and an empty
// span gives 0.
int32_t units_of(std::span<const TEXT16> t) {
  int32_t n = 0;
  while (static_cast<std::size_t>(n) < t.size() && !t[static_cast<std::size_t>(n)].is_end()) ++n;
  return n;
}

// An empty span stands for a text that was not asked for or has no room, so nothing may be written
// to it.
void clear_text(std::span<TEXT16> text) {
  if (!text.empty()) text[0] = TX_END;
}

// Start and end point of a line member (zeros when it has no end geometry).
void ends_of(const ELEM_REF& m, double* sp, double* ep) {
  double s[3] = {0, 0, 0}, e[3] = {0, 0, 0}, st[3], et[3];
  int32_t status = 0;
  el_geom(m, s, e, st, et, status);
  sp[0] = s[0];
  sp[1] = s[1];
  ep[0] = e[0];
  ep[1] = e[1];
}

// The first n values of a member as doubles (zeros for a missing member or values).
void values_of(const ELEM_REF& m, int32_t n, double* v) {
  for (int32_t k = 0; k < n; ++k) v[k] = 0.0;
  if (m.off == 0 || !el_reflive(m)) return;
  // The data length is in words and a double takes two, so 6 words hold 3 doubles or 6 single
  // values. Asking for no more than that leaves the remaining outputs at the zeros set above.
  const int32_t have = el_datlen(m) / (el_isdouble(m) != 0 ? 2 : 1);
  el_getpts(m, have < n ? have : n, 0, v);
}

double dist2(const double* a, const double* b) {
  const double dx = b[0] - a[0], dy = b[1] - a[1];
  return dx * dx + dy * dy;
}

// Whether the element's owner (header word 3) is a view record of type 20601.
bool owned_by_second_view(const ELEM_REF& e) {
  const int32_t* hd = el_hdrc(e);
  if (hd == nullptr || hd[EH_OWNER] == 0) return false;
  // The owner word is only an offset; it is taken within the element's own model, hence the handle
  // of e.
  const ELEM_REF o{e.hdl, hd[EH_OWNER]};
  return el_hdrc(o) != nullptr && el_gettype(o) == 20601;
}

}  // namespace

void md_rotangle(const ELEM_REF& ref, double& angle, int32_t& status) {
  angle = 0.0;
  // Only the handle of ref counts here, its offset is not looked at. dim_getcomp relies on that
  // when it passes offset 0.
  const int32_t h = ref.hdl != 0 ? ref.hdl : md_curhdl();
  ELEM_REF hdr{0, 0};
  md_rootent(h, kHeaderEntry, hdr, status);
  if (status != 0 || hdr.off == 0) return;
  int32_t w[2] = {0, 0}, form = 0, nread = 0;
  el_propget(hdr, kRotationProp, 0, 2, 0, form, w, nread, status);
  if (status != 0 || nread < 2) return;
  // The two property words are the halves of one double, so fewer than two read leave the angle at
  // 0.0, and the bits are copied rather than converted.
  std::memcpy(&angle, w, sizeof angle);
}

void txt_findtxt(const int32_t& mode, const ELEM_REF& e, int32_t& count,
                 std::span<ELEM_REF> texts, ELEM_REF& master, ELEM_REF& frame, int32_t& status) {
  // Every early return below reports this 1 and leaves count, master, frame and texts as the
  // caller had them.
  status = 1;
  if (!el_reflive(e)) return;
  int32_t type = 0, sub = 0;
  el_gettypes(e, type, sub);
  if (!is_frame_text(type, sub)) return;
  int32_t kind = 0, groups = 0, comps = 0, mtype = 0;
  el_refkind(e, kind, groups);
  if (kind == 0) return;
  el_getmembers(e, mtype, comps, groups);
  // The member list is read no further than the data block holds.
  const int32_t held = el_datlen(e) - groups;
  if (comps > held) comps = held;
  if (comps < 2) return;
  // The master text and the frame take two places, so 7 members give 5 character texts. With a
  // mode other than 1 this count is the whole result and the other outputs stay untouched.
  count = comps - 2;
  status = 0;
  if (mode != 1) return;
  master = ELEM_REF{0, 0};
  frame = ELEM_REF{0, 0};
  std::size_t n = 0;
  for (int32_t i = 0; i < comps; ++i) {
    ELEM_REF r{0, 0};
    el_getrefs(e, 1, i, &r);
    // Cleared or dead members are passed over but remain in count, so fewer than count entries of
    // texts may be filled; entries past the last one found are not written.
    if (r.off == 0 || !el_reflive(r)) continue;
    const int32_t t = el_gettype(r);
    if (t == 1002) {
      if (el_getbit27(r) != 0)
        master = r;
      else if (n < texts.size() && static_cast<int32_t>(n) < count)
        texts[n++] = r;
    } else if (t == 3 || t == 12) {
      frame = r;
    }
  }
}

void txt_qframe(const int32_t& mode, const ELEM_REF& e, double* origin, int32_t& code,
                int32_t& side, double* direction, ELEM_REF& frame, int32_t* attrs,
                std::span<TEXT16> text, int32_t& status) {
  if (mode < 0 || mode > 3) {
    status = 1;
    return;
  }
  int32_t vk = 0, view[2] = {0, 0};
  getvdt(&vk, view);
  double place[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  el_viewplace(ELEM_REF{view[0], view[1]}, place);
  // The sizes in the record are divided by this value, so a scale of zero is replaced by 1.
  const double scale = place[4] != 0.0 ? place[4] : 1.0;

  int32_t count = 0, st = 0;
  ELEM_REF master{0, 0}, fr{0, 0};
  // The empty span drops the character texts; only the master and the frame are wanted. The master
  // is required, while the frame may stay (0, 0) without an error.
  txt_findtxt(1, e, count, std::span<ELEM_REF>{}, master, fr, st);
  if (st != 0 || master.off == 0) {
    status = 4;
    return;
  }
  double o[2] = {0.0, 0.0};
  TXT_ATTRW rec{};
  int32_t bytes = 0;
  const bool want_text = mode == 0 || mode == 3;
  txt_getattr(o, rec, bytes, want_text ? text : std::span<TEXT16>{}, master, st);
  if (st != 0) {
    status = 4;
    return;
  }
  int32_t flag = 0, form = 0, nread = 0;
  // The side flag is read before origin, code, direction, frame and attrs are written, so a frame
  // text without the property leaves those outputs unchanged.
  el_propget(e, kSideProp, 0, 1, 0, form, &flag, nread, st);
  if (st != 0 || nread < 1) {
    status = 1;
    return;
  }
  if (mode == 0 || mode == 1) {
    origin[0] = o[0];
    origin[1] = o[1];
    code = rec[9] + 1;
    side = flag == 1 ? 1 : 0;
    // Whole degrees: the tenths are dropped.
    const double deg = static_cast<double>(rec[5] / 10) * kPi / 180.0;
    // The record's angle is in tenths of a degree: 459 becomes 45 degrees and a direction of about
    // (0.707, 0.707). The integer division truncates towards zero, so -5 gives 0.
    direction[0] = std::cos(deg);
    direction[1] = std::sin(deg);
    frame = fr;
  }
  if ((mode == 0 || mode == 2) && attrs != nullptr) {
    // The first four record words hold reals, not integers, so they go through txt_real and
    // txt_setreal. A size of 5.0 in a view of scale 2 is reported as 2.5.
    for (int32_t k = 0; k < 4; ++k)
      txt_setreal(rec.data(), k, static_cast<float>(txt_real(rec.data(), k) / scale));
    std::memcpy(attrs, rec.data(), sizeof rec);
  }
  status = 0;
}

void txt_query(const int32_t& mode, const ELEM_REF& e, int32_t* types, double* points,
               int32_t* attrs, int32_t& bytes, std::span<TEXT16> text, int32_t& status) {
  // Modes 4 to 7 fold onto 0 to 3, while 8 becomes 4 and is refused like a negative mode. The
  // unfolded mode is still needed below to decide on the rotation.
  const int32_t m = mode >= 4 ? mode - 4 : mode;
  if (m < 0 || m > 3) {
    status = 1;
    return;
  }
  int32_t type = 0, sub = 0;
  // A dead element keeps type 0, which is written to types and then ends in status 3.
  if (el_reflive(e)) el_gettypes(e, type, sub);
  types[0] = type;
  types[1] = sub;
  const bool want_place = m == 0 || m == 1;
  const bool want_attrs = m == 0 || m == 2;
  const bool want_text = m == 0 || m == 3;

  if (is_frame_text(type, sub)) {
    double o[2] = {0.0, 0.0}, dir[2];
    int32_t code = 0, side = 0;
    ELEM_REF frame{0, 0};
    txt_qframe(mode, e, o, code, side, dir, frame, want_attrs ? attrs : nullptr,
               want_text ? text : std::span<TEXT16>{}, status);
    if (status == 4 && want_text) {
      // Unreadable parts: no text, as for a group without a text element.
      bytes = 0;
      clear_text(text);
    }
    if (status != 0) return;
    if (want_place) {
      points[0] = o[0];
      points[1] = o[1];
    }
    // txt_qframe returns no length, so it is counted from the text at two bytes a unit: 5 units
    // give 10 bytes.
    if (want_text) bytes = 2 * units_of(text);
    return;
  }

  int32_t pair[2] = {0, 0}, count = 0, tcount = 0, st = 0;
  ELEM_REF geo[EL_RESOLVEMAX];
  ELEM_REF tref{0, 0};
  if (type == 0) {
    status = 3;
    return;
  }
  el_resolveref(e, pair, count, geo, tcount, tref, st);
  if (st != 0) {
    status = 3;
    return;
  }
  const bool is_text = type == 1002;
  const bool has_text = tcount > 0;

  double r = 0.0;
  md_rotangle(e, r, st);
  // A failed look-up leaves r at 0.0 and so switches the correction off. When on, it changes the
  // text origin of a leader note and the angle in the record; the other points are given as read.
  const bool correct = mode < 4 && std::fabs(r) >= kLeastRotation && !owned_by_second_view(e);

  // For the placement alone, circle and symbol notes need no text origin and skip the read. So
  // does a leader note without a text, which then ends with status 0 instead of 4.
  const bool read_text = m != 1 || is_text || sub == 4 || (sub == 1 && has_text);
  bool no_text = false;
  double o[2] = {0.0, 0.0};
  TXT_ATTRW rec{};
  int32_t nb = 0;
  if (read_text) {
    if (!has_text) {
      no_text = true;
      bytes = 0;
      clear_text(text);
    } else {
      txt_getattr(o, rec, nb, want_text ? text : std::span<TEXT16>{}, tref, st);
    }
  }

  if (want_place) {
    // Starting from zeros means that a missing line or value is reported as 0 and not as leftover
    // data.
    double p[TXT_QPOINTS] = {};
    // Line members of the leader and in-line notes, in member order.
    ELEM_REF lines[2] = {{0, 0}, {0, 0}};
    int32_t nlines = 0;
    for (int32_t k = 0; k < count && nlines < 2; ++k)
      if (el_gettype(geo[k]) == 2) lines[nlines++] = geo[k];
    if (is_text) {
      p[0] = o[0];
      p[1] = o[1];
    } else if (sub == 1) {
      if (nlines > 0) ends_of(lines[0], p, p + 2);
      if (!has_text) {
        p[4] = p[2];
        p[5] = p[3];
      } else if (correct) {
        // The text origin turned about the line's end by the model's rotation, backwards.
        const double c = std::cos(-r), s = std::sin(-r);
        // With r at 90 degrees, the line's end at (10, 0) and the text at (10, 5), c is 0 and s is
        // -1, so the origin reported is (15, 0).
        const double dx = o[0] - p[2], dy = o[1] - p[3];
        p[4] = p[2] + c * dx - s * dy;
        p[5] = p[3] + s * dx + c * dy;
      } else {
        p[4] = o[0];
        p[5] = o[1];
      }
    } else if (sub == 2) {
      values_of(count > 0 ? geo[0] : ELEM_REF{0, 0}, 3, p);
    } else if (sub == 3) {
      values_of(count > 0 ? geo[0] : ELEM_REF{0, 0}, 2, p);
    } else if (sub == 4) {
      double unused[2];
      // With two pieces the outer ends are wanted, and unused takes the two inner ones. A single
      // piece supplies both points itself.
      if (nlines == 2) {
        ends_of(lines[0], p, unused);
        ends_of(lines[1], unused, p + 2);
      } else if (nlines == 1) {
        ends_of(lines[0], p, p + 2);
      }
      p[4] = o[0];
      p[5] = o[1];
      // A remaining piece that ends nearer than the text reports the text's origin.
      if (dist2(p, p + 2) < dist2(p, p + 4)) {
        // Squared distances order the same as distances. From a start at (0, 0), an end at (4, 0)
        // and a text at (10, 0) give 16 < 100, so point 2 becomes (10, 0); an end at (20, 0) would
        // stay.
        p[2] = p[4];
        p[3] = p[5];
      }
    }
    // Only this many doubles are written; the rest of the caller's points keep their values.
    const int32_t npts = is_text ? 2 : sub == 2 ? 3 : sub == 3 ? 2 : 6;
    for (int32_t k = 0; k < npts; ++k) points[k] = p[k];
  }

  // This test comes after the points are copied, so a group without a text still delivers its
  // placement along with status 4.
  if (no_text) {
    status = 4;
    return;
  }
  if (want_attrs && read_text) {
    // The angle is in tenths but is corrected by whole degrees: a rotation of 30 degrees turns 450
    // into 150, and one of 0.3 degrees leaves it alone. Records with 2 or 3 in word 6 keep their
    // angle.
    if (correct && rec[6] != 2 && rec[6] != 3) rec[5] -= 10 * round_away(r * 180.0 / kPi);
    std::memcpy(attrs, rec.data(), sizeof rec);
  }
  if (want_text) bytes = nb;
  status = 0;
}

void txt_queryw(const int32_t& mode, const ELEM_REF& e, int32_t* types, double* points,
                int32_t* attrs, std::span<TEXT16> text, int32_t& status) {
  int32_t bytes = 0;
  txt_query(mode, e, types, points, attrs, bytes, text, status);
}

bool txt_querytext(const ELEM_REF& e, std::vector<TEXT16>& text) {
  // Most units one text can hold (two a word of a data block).
  constexpr std::size_t kUnitsMax = 2u * 0xFFFFu;
  // A room the caller already has is used again for the first read, which saves growing it anew
  // when one vector serves many calls.
  if (text.size() < 2) text.assign(64, TX_END);
  int32_t types[2] = {0, 0}, bytes = 0, st = 0;
  txt_query(3, e, types, nullptr, nullptr, bytes, text, st);
  // A text that fills the room may go on: the room grows until the text ends inside it.
  while (st == 0 && static_cast<std::size_t>(bytes / 2) + 1 >= text.size() &&
         text.size() < kUnitsMax) {
    // A room of 64 that comes back with 126 bytes holds 63 units and its end, which looks the same
    // as a cut text, so it is read again with 128.
    text.assign(2 * text.size(), TX_END);
    txt_query(3, e, types, nullptr, nullptr, bytes, text, st);
  }
  const auto n = static_cast<std::size_t>(bytes / 2);
  if (st != 0 || n >= text.size()) {
    text.assign(1, TX_END);
    return false;
  }
  // The vector keeps the size of the room, so the length of the text has to be found from this end
  // unit and not from size().
  text[n] = TX_END;
  return true;
}

void txt_settext(const int32_t& mode, const ELEM_REF& e, int32_t& type, double* point,
                 int32_t* attr, int32_t& bytes, TEXT16* text, int32_t& status) {
  // Here modes 4 to 7 change the element, unlike in txt_query, so the reading without rotation
  // correction cannot be reached through this function.
  if (mode >= 4 && mode <= 7) {
    int32_t own[2] = {0, 0};
    if (el_reflive(e)) el_gettypes(e, own[0], own[1]);
    type = own[0];
    txt_modtxent(mode - 4, e, own, point, attr, bytes, text, status);
    return;
  }
  int32_t types[2] = {0, 0};
  std::span<TEXT16> room;
  // The pointer carries no size, so the length rests on the caller's field. A null text stays an
  // empty span.
  if (text != nullptr) room = std::span<TEXT16>(text, static_cast<std::size_t>(TXT_TEXTMAX) + 1);
  txt_query(mode, e, types, point, attr, bytes, room, status);
  // After a bad mode txt_query has written nothing, and type becomes the 0 set above.
  type = types[0];
}

void txt_get3011(const ELEM_REF& text, ELEM_REF& record, int32_t* types) {
  record = text;
  int32_t count = 0;
  el_relcount(text, count);
  // The list may hold cleared entries between the ones counted.
  for (int32_t k = 0, seen = 0; seen < count && k < 65536; ++k) {
    ELEM_REF r{0, 0};
    el_getrels(text, 1, k, &r);
    if (r.off == 0) continue;
    // An entry with an offset counts even when its element is dead; it then has type 0 and cannot
    // match. For a list of A, a cleared entry and B with count 2, the loop runs to k = 2.
    ++seen;
    const int32_t t = el_reflive(r) ? el_gettype(r) : 0;
    if (t == 3015 || t == 3016 || (t >= 3020 && t <= 3022)) {
      record = r;
      break;
    }
  }
  types[0] = types[1] = 0;
  if (record.off != 0 && el_reflive(record)) el_gettypes(record, types[0], types[1]);
}

void dim_getcomp(const int32_t& model, double& value, int32_t& status) {
  md_rotangle(ELEM_REF{model, 0}, value, status);
}
