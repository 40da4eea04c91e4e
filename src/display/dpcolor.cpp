// Colour blocks of element structures and the interior style of fill areas.
#include "display/dpcolor.h"

#include <algorithm>

#include "display/dpattr.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giattr.h"
#include "graphics/giphigs.h"
#include "phigs/phigs.h"

namespace {

constexpr int32_t kBlocks = 1300;        // the colour blocks follow this label
constexpr int32_t kTextEnd = -99999;     // second label of a text-class block
constexpr int32_t kLabelNotFound = 205;  // PHIGS error of a label search
constexpr int32_t kMaxColour = 255;      // colour indexes of the workstation
constexpr int32_t kEnd = 99999;          // element pointer: the end of the structure

enum class Kind { text, marker, other };

Kind kind_of(int32_t cls) {
  if (dp_clsprop(7, cls) != 0) return Kind::marker;
  if (dp_clsprop(15, cls) != 0) return Kind::text;
  return Kind::other;
}

// Line-width scale factor of a hardcopy width class.
float width_scale(int32_t w) {
  const float* f = dspstat.lw_scale;
  switch (w) {
    case 0:
      return f[1];
    case -1:
      return f[0];
    case -2:
    case -4:
      return f[2];
    case -3:
      return f[3];
    default:
      return f[1];  // no factor of its own: the one of class 0
  }
}

// Element pointer to the label; false when the structure has none after the pointer.
bool seek_label(int32_t label) {
  phstat.lasterr = 0;
  gi_pseplb(label);
  return phstat.lasterr != kLabelNotFound;
}

// Where the block labels of the open structure were last found. Every element of a colour
// goes in front of its block's label, so a search from the top passes all the elements of
// the higher blocks and of the block itself. Between two calls of setclr the display only
// inserts an element's primitives at the element pointer setclr left, which moves every
// later label on by as many elements as the pointer advanced; the places are carried along
// under that rule and checked on use (a label of that value must stand there). They are
// forgotten when the rule cannot be seen to hold: another structure open; the pointer at
// the structure's end (a structure is opened there), behind where setclr left it or far
// ahead of it; the structure grown by another count than the pointer advanced; the label
// setclr left the pointer in front of no longer just after it; a known label among the
// elements the pointer passed; and whenever setclr itself inserts blocks. Labels reach
// element structures only through their header (dp_elattr, which makes setclr forget) and
// setclr.
struct LabelPlaces {
  static constexpr int32_t kSize = 16;
  static constexpr int32_t kReach = 64;  // elements a display routine adds between two calls
  int32_t sid = 0;
  int32_t left = -1;  // the element pointer setclr left; -1: nothing known
  int32_t size = 0;   // elements of the structure then
  int32_t next = 0;   // the label just after that pointer
  int32_t n = 0;
  int32_t label[kSize] = {};
  int32_t place[kSize] = {};  // element number of the first such label from the top
  // 1: the structure holds no other label of this value; -1: it may (or the rest of the
  // structure was too long to look through); 0: not looked yet
  int32_t alone[kSize] = {};
};
LabelPlaces places;

void forget_places() {
  places.left = -1;
  places.n = 0;
}

bool label_at(int32_t sid, int32_t k, int32_t& value) {
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  pqets(&sid, &k, &err, &type, &il, &rl, &sl);
  if (err != 0 || type != PHIGS_EL_LABEL || il < 1) return false;
  const int32_t one = 1, none = 0;
  int32_t ia[1] = {0}, n = 0, nr = 0, ns = 0, lstr[1] = {0};
  float ra[1] = {0.0f};
  char str[1] = {0};
  pqeco(&sid, &k, &one, &none, &none, &err, &n, ia, &nr, ra, &ns, lstr, str);
  if (err != 0 || n < 1) return false;
  value = ia[0];
  return true;
}

// Elements of the open structure; the pointer stays.
int32_t structure_size() {
  int32_t err = 0, ep = 0, n = 0;
  gi_pqep(err, ep);
  gi_psep(kEnd);
  gi_pqep(err, n);
  gi_psep(ep);
  return n;
}

bool known(int32_t value) {
  for (int32_t j = 0; j < places.n; ++j)
    if (places.label[j] == value) return true;
  return false;
}

// Carries the known places over the elements inserted since setclr last left the pointer.
void follow_places() {
  int32_t err = 0, status = 0, sid = 0, ep = 0;
  pqopst(&err, &status, &sid);
  const bool same = err == 0 && status == 1 && sid == places.sid;
  places.sid = err == 0 && status == 1 ? sid : 0;
  if (places.left < 0) return;
  if (!same) return forget_places();
  gi_pqep(err, ep);
  const int32_t from = places.left;
  int32_t next = 0;
  if (err != 0 || ep < from || ep - from > LabelPlaces::kReach || !label_at(sid, ep + 1, next) ||
      next != places.next || structure_size() - places.size != ep - from)
    return forget_places();
  for (int32_t k = std::max(from, 1); k <= ep; ++k) {
    int32_t v = 0;
    if (label_at(sid, k, v) && known(v)) return forget_places();
  }
  for (int32_t j = 0; j < places.n; ++j)
    if (places.place[j] > from) places.place[j] += ep - from;
  places.left = ep;
  places.size += ep - from;
}

// True when no label of that value follows element k (the first one). A place is used only
// for a label that stands alone: then a label of that value found anywhere is the first,
// whatever else was inserted or deleted. Looked at once, on the place's first use, and only
// when the rest is short beside the part before it (a longer look would cost more than the
// searches it saves).
bool alone(int32_t k, int32_t label) {
  const int32_t n = structure_size();
  if (n - k > std::max(LabelPlaces::kReach, k / 16)) return false;
  for (int32_t e = k + 1; e <= n; ++e) {
    int32_t v = 0;
    if (label_at(places.sid, e, v) && v == label) return false;
  }
  return true;
}

// Element pointer onto the first label of the structure, as from position 0.
bool seek_from_top(int32_t label) {
  for (int32_t j = 0; j < places.n; ++j) {
    if (places.label[j] != label) continue;
    const int32_t k = places.place[j];
    int32_t v = 0;
    if (places.alone[j] >= 0 && label_at(places.sid, k, v) && v == label) {
      if (places.alone[j] == 0) places.alone[j] = alone(k, label) ? 1 : -1;
      if (places.alone[j] == 1) {
        gi_psep(k - 1);
        if (seek_label(label)) return true;
      }
    }
    if (places.alone[j] == -1) {  // searched from the top; the place is kept for its mark
      gi_psep(0);
      if (!seek_label(label)) return false;
      int32_t err = 0, ep = 0;
      gi_pqep(err, ep);
      places.place[j] = ep;
      return true;
    }
    places.label[j] = places.label[places.n - 1];
    places.place[j] = places.place[places.n - 1];
    places.alone[j] = places.alone[places.n - 1];
    --places.n;
    break;
  }
  gi_psep(0);
  if (!seek_label(label)) return false;
  if (places.n < LabelPlaces::kSize) {
    int32_t err = 0, ep = 0;
    gi_pqep(err, ep);
    if (err == 0) {
      places.label[places.n] = label;
      places.place[places.n] = ep;
      places.alone[places.n] = 0;
      ++places.n;
    }
  }
  return true;
}

// Notes where setclr leaves the element pointer of the open structure.
void leave_places() {
  int32_t err = 0, status = 0, sid = 0, ep = 0, next = 0;
  pqopst(&err, &status, &sid);
  if (err == 0 && status == 1) gi_pqep(err, ep);
  if (err != 0 || status != 1 || !label_at(sid, ep + 1, next)) return forget_places();
  places.sid = sid;  // what is known now was found in it
  places.left = ep;
  places.size = structure_size();
  places.next = next;
}

void insert_block(int32_t c, Kind kind, const float* tm) {
  forget_places();
  if (kind == Kind::marker) {
    gi_pspmci(c);
    gi_plb(-c);
    return;
  }
  gi_psplci(c);
  gi_psici(c);
  gi_psedci(c);
  if (kind == Kind::text) {
    gi_pstxci(c);
    gi_pschh(tm[0]);
    gi_pschxp(tm[1]);
    gi_pschsp(tm[2]);
    gi_pschup(0.0f, 1.0f);
  }
  gi_plb(-c);
  if (kind == Kind::text) gi_plb(kTextEnd);
}

// Element pointer onto the label -colour. A colour whose block is missing although a
// higher block exists gets its block where the descending order puts it: after the block
// of the nearest higher colour. False when there is no place for it.
bool enter_block(int32_t colour, Kind kind) {
  if (seek_from_top(-colour)) return true;
  for (int32_t c = colour + 1; c <= kMaxColour; ++c) {
    gi_psep(0);
    if (!seek_label(-c)) continue;
    if (kind == Kind::text) gi_posep(1);  // over the block's second label
    float tm[3] = {0.0f, 0.0f, 0.0f};
    if (kind == Kind::text) dp_txtblk(tm[0], tm[1], tm[2]);
    insert_block(colour, kind, tm);
    if (kind == Kind::text) gi_posep(-1);  // back onto the label -colour
    return true;
  }
  phstat.lasterr = 0;
  return false;
}

// Inquires the colour index of the first element after label 1300: the highest block
// present. False when the structure has no colour blocks there.
bool highest_block(int32_t& p) {
  gi_psep(0);
  if (!seek_label(kBlocks)) {
    phstat.lasterr = 0;
    return false;
  }
  gi_posep(1);
  int32_t err = 0, type = 0, il = 0, rl = 0, sl = 0;
  gi_pqcets(err, type, il, rl, sl);
  if (err != 0 || (type != PHIGS_EL_LINE_COLR_IND && type != PHIGS_EL_MARKER_COLR_IND))
    return false;
  int32_t ia[1] = {0}, n = 0, nr = 0;
  float ra[1];
  gi_pqceco(1, 0, 0, err, n, ia, nr, ra);
  if (err != 0 || n < 1) return false;
  p = gi_mapcolr(ia[0]);  // the stored index is the workstation's
  return true;
}

}  // namespace

void setclr(const int32_t& colour, const int32_t& width, const int32_t& keep,
            const int32_t& action) {
  int32_t count = 0, was_on = 0;
  dp_qcount(count, was_on);
  dp_cntoff();
  DSPSTAT& d = dspstat;
  if (action != 0) {
    if (was_on != 0) dp_cnton();
    return;
  }
  if (d.attr_new != 0) {
    d.clr_high = 0;
    d.attr_new = 0;
  }
  const Kind kind = kind_of(d.str_class);
  const int32_t w = width < 1 ? width : 0;  // hardcopy width class
  const bool idle = colour == d.clr_high &&
                    (phstat.wkid != 2 || kind == Kind::marker || (w == d.clr_wclass && keep == 0));
  if (idle) {  // the pointer is in the block already: nothing moves
    if (was_on != 0) dp_cnton();
    return;
  }
  follow_places();
  bool blocks = true;
  if (colour > d.clr_high) {
    int32_t err = 0, saved = 0, p = 0;
    gi_pqep(err, saved);
    if (!highest_block(p)) {
      gi_psep(saved);
      blocks = false;
    } else if (colour > p) {
      float tm[3] = {0.0f, 0.0f, 0.0f};
      if (kind == Kind::text) dp_txtblk(tm[0], tm[1], tm[2]);
      gi_posep(-1);
      for (int32_t c = colour; c > p; --c) insert_block(c, kind, tm);
    }
  }
  if (blocks) {
    if (phstat.wkid != 2) {
      if (colour != d.clr_high) {
        d.clr_entered = 1;
        if (enter_block(colour, kind)) gi_posep(-1);
      }
    } else if (kind != Kind::marker) {
      if (!(colour == d.clr_high && w == d.clr_wclass && keep == 0)) {
        if (keep == 0) d.clr_wclass = w;
        const int32_t label = (w - 1) * 128 - colour;
        if (!seek_from_top(label)) {
          phstat.lasterr = 0;
          if (enter_block(colour, kind)) {
            gi_posep(-1);
            forget_places();
            gi_pslwsc(width_scale(w));
            gi_plb(label);
          }
        }
        gi_posep(-1);
      }
    }
    d.clr_high = colour;
  }
  leave_places();
  if (was_on != 0) dp_cnton();
}

void setclr_forget() {
  forget_places();
}

void dp_intstyle(const int32_t& code) {
  int32_t index = 0;
  switch (code) {
    case -1:
      gi_psis(1);
      break;
    case -2:
      index = 8045;
      gi_psis(3);
      gi_psisi(index);
      break;
    case -3:
      index = 8135;
      gi_psis(3);
      gi_psisi(index);
      break;
    default:
      break;
  }
}
