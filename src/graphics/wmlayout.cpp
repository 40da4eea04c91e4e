// Window layout presets and the window layouts stored in a model: reading one entry (with
// the stored block checked before it is walked), storing one entry, and re-fitting a
// window's 2-D view.
#include "graphics/wmlayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/packword.h"
#include "graphics/bd_graphics.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdtab.h"
#include "model/names.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgw.h"
#include "tavrin.h"

namespace {

// Largest magnitude let through for words 13 and 14 of a stored 3-D view.
constexpr float CLIP_CAP = 1000000.0f;

// Views travel as 32-bit words, so floats are moved by their bits and not converted: 1.0f becomes
// 0x3F800000, not 1.
int32_t fbits(float f) {
  int32_t w = 0;
  std::memcpy(&w, &f, 4);
  return w;
}
float bitsf(int32_t w) {
  float f = 0;
  std::memcpy(&f, &w, 4);
  return f;
}

void unpack_spaces(int32_t word, int32_t s[4]) {
  upacki(&word, &s[0], &s[1], &s[2], &s[3]);
}

// 3-D preset views of windows 1 to 4: normal and up vector.
const float kPreset3[4][6] = {
    {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f},
    {0.5773502f, -0.5773503f, 0.5773503f, -0.4082483f, 0.4082483f, 0.8164965f},
    {0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}};

// Words 3 to 5 take the normal and 6 to 8 the up vector; words not set here stay 0. i must be 0 to
// 3.
void preset3(int i, int32_t* v) {
  std::fill(v, v + WM_VIEWWORDS, 0);
  for (int k = 0; k < 6; ++k) v[3 + k] = fbits(kPreset3[i][k]);
  v[9] = fbits(1.0f);
  v[13] = fbits(10000.0f);
  v[14] = fbits(-10000.0f);
  int32_t flag = 0;
  ut_pack4(0, 1, 0, 0, flag);
  v[16] = flag;
}

// 2-D preset view of window i from the values 4 i .. 4 i + 3 of the current view element:
// centre x, centre y, angle, scale (centre 0, angle 0, scale 1 where the view has none).
void preset2(int i, int32_t* v) {
  std::fill(v, v + WM_VIEWWORDS, 0);
  double vals[4] = {0.0, 0.0, 0.0, 1.0};
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  const ELEM_REF e{ref[0], ref[1]};
  // A double takes two words, so half the data length is the number of values. Window i = 1 needs
  // 8 of them, or 16 words; a shorter element leaves the defaults in place.
  if (e.off != 0 && el_datablk(e) != nullptr && el_datlen(e) / 2 >= 4 * (i + 1))
    el_getdbls(e, 4, 4 * i, vals);
  for (int k = 0; k < 4; ++k) v[k] = fbits(static_cast<float>(vals[k]));
}

// The layout element of a code in the current model, offset 0 when there is none.
ELEM_REF stored_layout(int32_t code) {
  ELEM_REF cont{0, 0};
  int32_t st = 0;
  md_rootent(md_curhdl(), 10, cont, st);
  if (st != 0 || cont.off == 0 || el_datablk(cont) == nullptr) return ELEM_REF{0, 0};
  if (el_gettype(cont) != 4001 || el_getsubtype(cont) != 50) return ELEM_REF{0, 0};
  ELEM_REF lay{0, 0};
  // Code n is kept as member n + 1 of the container, the same place wm_putlayout writes to.
  el_getcomp(cont, code + 1, lay, st);
  if (st != 0 || lay.off == 0 || el_datablk(lay) == nullptr) return ELEM_REF{0, 0};
  return lay;
}

// Entry offsets count from this address. Callers ask for it again after inserting or deleting data
// instead of holding on to the pointer.
int32_t* words(const ELEM_REF& e) {
  return el_datablk(e) + 2;
}

}  // namespace

// Number of windows for each kind; a kind outside 1 to 8 has none.
int32_t wm_laycount(int32_t kind) {
  static const int32_t n[9] = {0, 1, 2, 2, 3, 3, 4, 1, 1};
  return kind >= 1 && kind <= 8 ? n[kind] : 0;
}

// Eight fixed words plus one view per window, and a 2-D view is short. Kind 2 with two 2-D windows
// takes 8 + 4 + 4 = 16 words.
int32_t wm_layentlen(int32_t kind, const int32_t spaces[4]) {
  int32_t len = 8;
  for (int32_t i = 0; i < wm_laycount(kind); ++i) len += spaces[i] == 1 ? 4 : WM_VIEWWORDS;
  return len;
}

// The block is a count followed by entries laid end to end. start may be used only when 1 is
// returned, because a later entry can still fail after it was set. Pass entry 0 to check without
// looking one up.
int32_t wm_laycheck(const int32_t* data, int32_t len, int32_t entry, int32_t& count,
                    int32_t& start) {
  count = 0;
  start = -1;
  if (data == nullptr || len < 1) return 0;
  const int32_t n = data[0];
  // Every entry has at least 8 words: a count beyond what the block can hold is damage.
  if (n < 0 || n > (len - 1) / 8) return 0;
  // Kept in 64 bits so that adding an entry length cannot overflow.
  int64_t at = 1;
  for (int32_t k = 1; k <= n; ++k) {
    if (at >= len) return 0;
    const uint32_t w0 = static_cast<uint32_t>(data[at]);
    const int32_t kind = static_cast<int32_t>(w0 >> 16);
    const int32_t elen = static_cast<int32_t>(w0 & 0xFFFFu);
    // This has to pass before word 7 is read: it proves that at least eight words of the entry lie
    // inside the block.
    if (kind < 1 || kind > 8 || elen < 8 || at + elen > len) return 0;
    int32_t sp[4];
    unpack_spaces(data[at + 7], sp);
    for (int32_t s : sp)
      if (s < 0 || s > 2) return 0;
    // The stored length must agree with the kind and spaces, as readers step through the views by
    // those and not by the length.
    if (elen != wm_layentlen(kind, sp)) return 0;
    if (k == entry) start = static_cast<int32_t>(at);
    at += elen;
  }
  count = n;
  return 1;
}

// Status 0 is the layout asked for, 3 a preset given because no usable stored one exists, 1 a bad
// code or space, and 2 a bad entry number. With 1 and 2 the outputs are untouched. views must hold
// four blocks of WM_VIEWWORDS.
void wm_laycfg(const int32_t& space, const int32_t& source, const int32_t& code,
               const int32_t& entry, int32_t& ecount, int32_t& kind, float icon[2], float ll[2],
               float ur[2], int32_t spaces[4], int32_t* views, int32_t& status) {
  if (code < 0 || code > 8) {
    status = 1;
    return;
  }
  const int32_t c = code == 0 ? 1 : code;
  bool asked = source == 1;
  if (asked) {
    const ELEM_REF lay = stored_layout(c);
    int32_t n = 0, start = -1;
    // A missing, damaged or empty block falls through to the preset, while a wrong entry number in
    // a good block is an error.
    if (lay.off != 0 && wm_laycheck(words(lay), el_datlen(lay), entry, n, start) == 1 && n > 0) {
      if (entry < 1 || entry > n) {
        status = 2;
        return;
      }
      const int32_t* d = words(lay) + start;
      ecount = n;
      kind = static_cast<int32_t>(static_cast<uint32_t>(d[0]) >> 16);
      icon[0] = bitsf(d[1]);
      icon[1] = bitsf(d[2]);
      ll[0] = bitsf(d[3]);
      ll[1] = bitsf(d[4]);
      ur[0] = bitsf(d[5]);
      ur[1] = bitsf(d[6]);
      unpack_spaces(d[7], spaces);
      int32_t at = 8;
      for (int32_t i = 0; i < 4; ++i) {
        int32_t* v = views + WM_VIEWWORDS * i;
        std::fill(v, v + WM_VIEWWORDS, 0);
        if (i >= wm_laycount(kind)) continue;
        const int32_t nw = spaces[i] == 1 ? 4 : WM_VIEWWORDS;
        std::memcpy(v, d + at, 4u * static_cast<uint32_t>(nw));
        // Stored views are packed without gaps, but each goes to a full-size slot in views, so the
        // two positions advance by different amounts.
        at += nw;
        if (spaces[i] == 1) {
          // Word 3 of a 2-D view is its scale; a stored 0 is read as 1.
          if (bitsf(v[3]) == 0.0f) v[3] = fbits(1.0f);
        } else {
          for (int k : {13, 14}) {
            const float f = bitsf(v[k]);
            if (f > CLIP_CAP) v[k] = fbits(CLIP_CAP);
            if (f < -CLIP_CAP) v[k] = fbits(-CLIP_CAP);
          }
        }
      }
      status = 0;
      return;
    }
  }
  // The preset.
  if (space != 1 && space != 2) {
    status = 1;
    return;
  }
  if (entry != 1) {
    status = 2;
    return;
  }
  // The preset is a single entry, which is why any other entry number was refused.
  ecount = 1;
  kind = c;
  const bool free_window = c >= 7;
  icon[0] = icon[1] = free_window ? 0.0f : 0.5f;
  ll[0] = ll[1] = 0.0f;
  ur[0] = ur[1] = 1.0f;
  if (c == 7) {  // the auxiliary window's place
    // A square of side 0.375 in the upper left quarter, 0.0625 away from the left and top edges.
    ll[0] = 0.0625f;
    ur[0] = 0.4375f;
    ll[1] = 0.5625f;
    ur[1] = 0.9375f;
  } else if (c == 8) {  // the overview window's place
    ll[0] = ll[1] = 0.001f;
    ur[0] = ur[1] = 0.25f;
  }
  const int32_t n = wm_laycount(c);
  for (int32_t i = 0; i < 4; ++i) {
    spaces[i] = i < n ? space : 0;
    int32_t* v = views + WM_VIEWWORDS * i;
    if (i >= n)
      std::fill(v, v + WM_VIEWWORDS, 0);
    else if (space == 1)
      preset2(i, v);
    else
      preset3(i, v);
  }
  status = asked ? 3 : 0;
}

// op 1 makes this the only entry, 2 appends it and 3 replaces entry index. For 1 and 2 index is an
// output. A missing layout element is created, except for op 3, which needs an existing entry.
void wm_putlayout(const int32_t& ckind, const int32_t& op, const int32_t& code, int32_t& index,
                  const int32_t& kind, const float icon[2], const float ll[2], const float ur[2],
                  const int32_t spaces[4], const int32_t* views, int32_t& status) {
  if (op < 1 || op > 3 || kind < 1 || kind > 8 || code < 0 || code > 8) {
    status = 3;
    return;
  }
  ELEM_REF cont{0, 0};
  el_getorcreate(ckind, cont, status);
  if (status != 0) return;
  ELEM_REF lay{0, 0};
  int32_t st = 0;
  el_getcomp(cont, code + 1, lay, st);
  const bool exists = st == 0 && lay.off != 0 && el_datablk(lay) != nullptr;
  int32_t count = 0, start = -1;
  if (exists) {
    const int32_t ok = wm_laycheck(words(lay), el_datlen(lay), op == 3 ? index : 0, count, start);
    // A damaged block is walked by nobody: append and replace refuse it; operation 1 writes
    // the whole block anew.
    if (op != 1 && ok == 0) {
      status = 2;
      return;
    }
    if (op == 3 && (index < 1 || index > count)) {
      status = 2;
      return;
    }
  } else {
    if (op == 3) {
      status = 2;
      return;
    }
    const int32_t desc[8] = {4600, ckind == 1 ? 0 : 1, 0, 0, 0, 0, 0, 0};
    const int32_t saved = md_curhdl();
    // el_create works in the current model, so the container's model is selected around it. The
    // earlier one is restored before status is tested, so a failure does not leave the wrong model
    // current.
    md_select(cont.hdl);
    int32_t idx = 0;
    el_create(desc, 0, lay, idx, status);
    md_select(saved);
    if (status != 0) return;
    el_addmember(cont, code + 1, lay, status);
    if (status != 0) return;
  }
  if (op == 1) index = 1;
  // For a new element count is still 0, so the appended entry becomes number 1.
  if (op == 2) index = count + 1;
  // The entry.
  int32_t sp[4] = {spaces[0], spaces[1], spaces[2], spaces[3]};
  // Codes out of range become 0, since wm_laycheck would otherwise reject the whole block on the
  // next read.
  for (int32_t& s : sp)
    if (s < 0 || s > 2) s = 0;
  std::vector<int32_t> ent;
  const int32_t len = wm_layentlen(kind, sp);
  ent.reserve(static_cast<std::size_t>(len));
  // Kind in the high half and length in the low half: kind 2 with 16 words gives 0x00020010.
  ent.push_back(static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) | static_cast<uint32_t>(len)));
  for (float f : {icon[0], icon[1], ll[0], ll[1], ur[0], ur[1]}) ent.push_back(fbits(f));
  int32_t packed = 0;
  ut_pack4(sp[0], sp[1], sp[2], sp[3], packed);
  ent.push_back(packed);
  for (int32_t i = 0; i < wm_laycount(kind); ++i) {
    const int32_t nw = sp[i] == 1 ? 4 : WM_VIEWWORDS;
    for (int32_t k = 0; k < nw; ++k) ent.push_back(views[WM_VIEWWORDS * i + k]);
  }
  const int32_t n = static_cast<int32_t>(ent.size());
  if (!exists || op == 2) {
    if (!exists || op == 1) {
      // A new element first needs its count word, so that the entry starts at word 1.
      const int32_t one = index;
      el_insdata(2, lay, 1, -1, &one, status);
      if (status != 0) return;
    }
    el_insdata(2, lay, n, -1, ent.data(), status);
    if (status != 0) return;
    // On an append the count goes up only after the entry is in, so a failed insertion leaves the
    // old count in force.
    words(lay)[0] = index;
  } else if (op == 1) {
    el_deldata(lay, el_datlen(lay), 0, status);
    if (status != 0) return;
    const int32_t one = 1;
    el_insdata(2, lay, 1, -1, &one, status);
    if (status == 0) el_insdata(2, lay, n, -1, ent.data(), status);
    if (status != 0) return;
  } else {
    const int32_t old = static_cast<int32_t>(static_cast<uint32_t>(words(lay)[start]) & 0xFFFFu);
    if (n < old) {
      // A shorter entry has its surplus words cut out first, which moves the following entries up
      // against it; the rest is then overwritten.
      el_deldata(lay, old - n, start + n, status);
      if (status != 0) return;
      std::memcpy(words(lay) + start, ent.data(), 4u * static_cast<uint32_t>(n));
    } else {
      std::memcpy(words(lay) + start, ent.data(), 4u * static_cast<uint32_t>(old));
      // A longer entry fills the old space first and inserts the remainder behind it. Going from
      // 12 to 16 words overwrites 12 and inserts 4, pushing later entries back.
      if (n > old) el_insdata(2, lay, n - old, start + old, ent.data() + old, status);
      if (status != 0) return;
    }
  }
  status = 0;
}

// mask selects what changes: 1 the scale, 2 the angle, 4 the centre. With 5, scale and centre are
// replaced and the queried angle is written back.
void wm_refitvw(const int32_t& wdoid, const int32_t& mask, const float& scale, const float& angle,
                const float centre[2], int32_t& status) {
  if (mask < 1 || mask > 7) {
    status = 3;
    return;
  }
  float view[6];
  int32_t parms[2] = {0, 0}, count = 0;
  WMQVW2D(wdoid, 2, view, count, parms, status);
  if (status != 0 && status != 1) return;
  const float up = count >= 2 ? bitsf(parms[1]) : 0.0f;
  if ((mask & 4) != 0 && centre != nullptr) {
    view[2] = centre[0];
    view[3] = centre[1];
  }
  if ((mask & 2) != 0) view[1] = angle;
  if ((mask & 1) != 0) {
    float ll[3], ur[3];
    int32_t sp = 0, st = 0;
    WMQVPEXT(wdoid, ll, ur, sp, st);
    const float gw = scr_word(9) - scr_word(8), gh = scr_word(11) - scr_word(10);
    // The viewport's share of the screen range, so a window half as wide shows half the width at
    // the same scale. An empty range counts as a full share to avoid dividing by 0.
    const float fx = gw != 0.0f ? (ur[0] - ll[0]) / gw : 1.0f;
    const float fy = gh != 0.0f ? (ur[1] - ll[1]) / gh : 1.0f;
    view[4] = fx * scr_word(14) * scale * up;
    view[5] = fy * scr_word(15) * scale * up;
    view[0] = scale * up;
    const float sw = scr_word(1);
    parms[0] = fbits(sw != 0.0f ? view[0] * scr_word(14) / sw : 0.0f);
  }
  // Parameter word 1 goes back as it was queried; word 0 changes only with the scale.
  WMSETVW2(wdoid, view, 2, parms, status);
}
