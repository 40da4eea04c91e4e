/*
 * Sorts elements into PHIGS structures and keeps those structures posted, listed and erasable.
 * dp_elclass gives an element its class, dp_strid packs class, model and view into a structure id,
 * and dp_attrtbl unpacks it again. dp_opnelst uses these to open the right structure, and gives
 * one that is still empty its attributes, posting and list entry first. Erasing works on a single
 * element by its pick identifier (dp_dellbl) or on all structures of a key (dp_dellst). The open
 * structure is tracked in dspstat, so dp_opnelst should do the opening and closing.
 */
#include "display/dpstruct.h"

#include <cstring>

#include "display/dpattr.h"
#include "display/dpdrwlog.h"
#include "display/dsplist.h"
#include "display/dspstat.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/complist.h"
#include "model/ctx.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/mdrec.h"
#include "model/propblk.h"
#include "model/scopekey.h"
#include "phigs/phigs.h"
#include "tavrin.h"

namespace {

constexpr int32_t kViewOwner = 20600;
constexpr int32_t kCtrMax = 65000;
constexpr int32_t kDelSlice = 15;

bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set)
    if (v == s) return true;
  return false;
}

void set(int32_t& cls, int32_t& group, int32_t c, int32_t g) {
  cls = c;
  group = g;
}

}  // namespace

// Returns 1 with a class and attribute group, or 0 with class 0 when the type has no structure
// class. An element owned by a view gets a low class, another one a class from 20 on: type 2 gives
// class 6 group 2 in a view, else class 25 group 4. From type 10000 on, a filtered model moves the
// class from the 70s to the 80s, or to 90 and 91 for symbol contents.
int32_t dp_elclass(int32_t type, int32_t sub, bool view_owner, bool filtered, int32_t sym_content,
                   int32_t& cls, int32_t& group) {
  cls = 0;
  group = 0;
  if (type >= 10000 && type <= 19999) {
    if (type == 10000) {
      set(cls, group, filtered ? 80 : 70, 5);
    } else if (type == 16000 || ((type == 11008 || type == 11004) && (sub == 1 || sub == 11))) {
      set(cls, group, filtered ? 83 : 73, 0);
    } else if ((type >= 12000 && type <= 12005) || type == 14000 || type == 14010) {
      set(cls, group, filtered ? (sym_content != 0 ? 91 : 82) : 72, 7);
    } else if (in(type, {11000, 11008, 11004, 11005, 11003, 11010, 13000})) {
      set(cls, group, filtered ? (sym_content != 0 ? 90 : 81) : 71, 6);
    }
    return cls != 0 ? 1 : 0;
  }
  if (type <= 0 || type >= 10000) return 0;
  const bool v = view_owner;
  // Stays true for types 2000 and 2050 without a view owner, although they get no class above, so
  // that in symbol contents they still reach class 30.
  bool listed = true;
  if (type == 1) {
    v ? set(cls, group, 16, 1) : set(cls, group, 20, 1);
  } else if (type == 2004) {
    v ? set(cls, group, 17, 1) : set(cls, group, 21, 1);
  } else if (type == 2000) {
    if (v) set(cls, group, 1, 0);
  } else if (in(type, {2010, 2011, 3025, 3014})) {
    v ? set(cls, group, 11, 2) : set(cls, group, 24, 4);
  } else if (type == 2050) {
    if (v) (sub == 0 || sub == 3 || sub == 4) ? set(cls, group, 4, 0) : set(cls, group, 6, 2);
  } else if (type == 2 || type == 3 || type == 12) {
    v ? set(cls, group, 6, 2) : set(cls, group, 25, 4);
  } else if (type == 1002) {
    v ? set(cls, group, 7, 8) : set(cls, group, 27, 4);
  } else if (type == 21) {
    if (sub == 1 || sub == 2)
      v ? set(cls, group, 8, 9) : set(cls, group, 26, 9);
    else
      v ? set(cls, group, 6, 2) : set(cls, group, 25, 2);
  } else if (type == 2001 || type == 2002 || type == 2005) {
    v ? set(cls, group, 8, 9) : set(cls, group, 26, 4);
  } else {
    listed = false;
  }
  // A symbol's contents drawn into its definition share one class, points and views apart.
  if (listed && sym_content != 0 && !v && type != 1 && type != 2004) set(cls, group, 30, 4);
  return cls != 0 ? 1 : 0;
}

// Answers whether a class has a numbered property; an unknown property gives 0. The sets overlap:
// class 17 has properties 7 and 8, class 16 only 7 of these two, and dp_elprio relies on that
// difference.
int32_t dp_clsprop(const int32_t& property, const int32_t& c) {
  auto r = [c](int32_t lo, int32_t hi) { return c >= lo && c <= hi; };
  bool yes = false;
  switch (property) {
    case 1:
      yes = r(1, 19) || r(70, 79);
      break;
    case 2:
      yes = r(1, 15) || r(70, 79);
      break;
    case 3:
      yes = r(20, 39) || r(80, 89);
      break;
    case 4:
      yes = r(24, 29) || in(c, {81, 82, 85, 86});
      break;
    case 5:
      yes = c == 101;
      break;
    case 6:
      yes = c == 102;
      break;
    case 7:
      yes = r(16, 23);
      break;
    case 8:
      yes = c == 17 || c == 21;
      break;
    case 9:
      yes = r(1, 5);
      break;
    case 10:
      yes = r(1, 5) || c == 73 || c == 83;
      break;
    case 11:
      yes = r(120, 124);
      break;
    case 12:
      yes = r(1, 5);
      break;
    case 13:
      yes = in(c, {74, 84, 92, 103});
      break;
    case 14:
      yes = r(30, 39) || r(90, 94) || c == 104 || c == 105;
      break;
    case 15:
      yes = in(c, {7, 8, 12, 25, 26, 27, 28, 30, 71, 73, 76, 81, 83, 86, 90, 93, 104, 105});
      break;
    case 16:
      yes = in(c, {7, 27, 76, 86});
      break;
    case 17:
      yes = in(c, {8, 26, 75, 85});
      break;
    case 18:
      yes = in(c, {6, 11, 24, 25, 104, 105});
      break;
    case 19:
      yes = c == 12 || c == 28;
      break;
    case 20:
      yes = c == 71 || c == 81;
      break;
    case 21:
      yes = c == 72 || c == 82;
      break;
    case 22:
      yes =
          in(c, {1, 4, 6, 7, 8, 11, 12, 71, 72, 73, 75, 76, 81, 82, 85, 86, 104, 105}) || r(24, 29);
      break;
    default:
      break;
  }
  return yes ? 1 : 0;
}

// A failed inquiry reads as status 0, so callers need to test only for 2, a structure that holds
// elements.
void gi_pqstst(const int32_t& strid, int32_t& status) {
  int32_t err = 0;
  status = 0;
  pqstst(&strid, &err, &status);
  if (err != 0) status = 0;
}

// Returns only the integers and reals of the current element; string data goes into locals and is
// dropped. ia and ra need room for iil and irl values.
void gi_pqceco(const int32_t& iil, const int32_t& irl, const int32_t& isl, int32_t& err,
               int32_t& il, int32_t* ia, int32_t& rl, float* ra) {
  int32_t sl = 0, lstr = 0;
  char str[4] = {};
  pqceco(&iil, &irl, &isl, &err, &il, ia, &rl, ra, &sl, &lstr, str);
}

// Packs the id with the class in the top byte; the rest depends on the class, and dp_attrtbl has
// to mirror any change made here.
void dp_strid(const int32_t& cls, const int32_t& hw, const int32_t& view, int32_t& id) {
  const uint32_t c = static_cast<uint32_t>(cls) & 0xFFu;
  uint32_t v = 0;
  if (cls >= 1 && cls <= 5) {
    const uint32_t k = static_cast<uint32_t>(view);
    // Six bits of hw and two parts of the view key: class 1, hw 3 and key 0x12000500 give
    // 0x010C0512. Key bits 0 to 7 and 18 to 23 have no place in the id.
    v = (c << 24) | ((static_cast<uint32_t>(hw) & 0x3Fu) << 18) | (k >> 24) | (k & 0x3FF00u);
    id = static_cast<int32_t>(v);
    return;
  }
  uint32_t mid = 0, low = 0;
  if (cls >= 100 && cls <= 119) {
    // A wrapped counter may come back to an id that names a live structure: the counter
    // steps over every id whose structure holds something. When every id of the class and
    // model is live there is none to give: id 0, no structure.
    int32_t& ctr = dspstat.str_ctr[cls - 100];
    mid = static_cast<uint32_t>(hw);
    const int32_t base = static_cast<int32_t>((c << 24) | ((mid & 0xFFu) << 16));
    // The counter runs from 1 to 65000 and then starts at 1 again. For class 101, model 2 and
    // counter 7 the search begins at 0x65020008 within 0x65020001 to 0x6502FDE8.
    const int32_t next = ctr >= kCtrMax || ctr < 0 ? 1 : ctr + 1;
    int32_t found = 0;
    if (phigs_free_strid(base | 1, base | kCtrMax, base | next, &found) != 0) {
      id = 0;
      return;
    }
    ctr = found & 0xFFFF;
    id = found;
    return;
  } else if (cls == 125) {
    mid = static_cast<uint32_t>(hw);
    low = static_cast<uint32_t>(view);
  } else {
    int32_t h = hw, number = 0;
    // The model handle is exchanged for its number, of which eight bits go into the id.
    md_mdlno(1, h, number);
    mid = static_cast<uint32_t>(number);
    low = static_cast<uint32_t>(view);
  }
  // Class 25, model number 3 and view 7 give 0x19030007.
  id = static_cast<int32_t>((c << 24) | ((mid & 0xFFu) << 16) | (low & 0xFFFFu));
}

// The inverse of dp_strid. code receives four characters, blank-padded and without a terminator,
// so the caller's array must hold four.
void dp_attrtbl(const int32_t& id, int32_t& cls, int32_t& handle, char* code, int32_t& flag) {
  std::memset(code, ' ', 4);
  flag = 0;
  const uint32_t u = static_cast<uint32_t>(id);
  cls = static_cast<int32_t>(u >> 24);
  if (cls >= 1 && cls <= 5) {
    flag = static_cast<int32_t>((u >> 18) & 0x3Fu);
    // Puts the two parts of the view key back in place: 0x010C0512 gives 0x12000500. The id holds
    // no model for these classes, so the handle comes from the key's owner.
    const int32_t key = static_cast<int32_t>(((u & 0xFFu) << 24) | (u & 0x3FF00u));
    ELEM_REF owner{0, 0};
    ctx_keyworker(key, owner);
    handle = owner.hdl;
    int32_t v = 0, st = 0;
    el_viewno(owner, v, st);
    code[0] = static_cast<char>(v & 0xFF);
    code[1] = static_cast<char>((v >> 8) & 0xFF);
    return;
  }
  const int32_t mid = static_cast<int32_t>((u >> 16) & 0xFFu);
  const int32_t low = static_cast<int32_t>(u & 0xFFFFu);
  if (cls == 125 || (cls >= 100 && cls <= 119)) {
    handle = mid;
  } else {
    int32_t number = mid;
    handle = 0;
    md_mdlno(2, handle, number);
  }
  // Classes 6 to 19 return the low word as two characters, low byte first, so 0x4241 becomes "AB";
  // flag stays 0 for them. Other classes return it as a number in flag.
  if (cls < 6 || cls > 19) {
    flag = low;
  } else {
    code[0] = static_cast<char>(low & 0xFF);
    code[1] = static_cast<char>((low >> 8) & 0xFF);
  }
}

// Adds up a display priority from the class, the view and the model's md_getw20 value. Class 25
// with a flag of 7 and a value of 1 gets 0.75 + 0.02 = 0.77; class 20 under the same conditions
// gets 0.125 more, 0.895. Parts 215 and 217 of the handle and the classes of property 11 have
// priorities of their own and return early.
float dp_elprio(const int32_t& id) {
  int32_t c = 0, h = 0, flag = 0;
  char code[4];
  dp_attrtbl(id, c, h, code, flag);
  int32_t page = 0, s = 0;
  md_splithdl(2, h, page, s);
  if (s == 215) return c == 4 ? 0.01f : 0.3f;
  if (s == 217) return dp_clsprop(7, c) != 0 ? 0.995f : 0.994f;
  if (dp_clsprop(11, c) != 0) return static_cast<float>((201 - md_getw20(h)) * 0.0001 + 0.45);
  double p = 0.0;
  if (c == 4) {
    p = 0.1;
  } else if (c >= 70 && c <= 99) {
    p = (c == 70 || c == 80)   ? 0.375
        : (c == 73 || c == 83) ? 0.25
        : (c == 71 || c == 81) ? 0.125
                               : 0.0;
    int32_t fl = 0, st = 0;
    ELEM_REF rec{0, 0};
    int32_t cur = 0;
    getmdl(&cur);
    // The filter record is read from the current model, so the model is switched for the call and
    // put back after it.
    md_select(h);
    md_getfiltrec(fl, rec, st);
    md_select(cur);
    if (fl == 0 || s > 200) p += 0.5;
  } else {
    if (dp_clsprop(7, c) != 0)
      p = 0.125;
    else if (c == 11 || c == 24)
      p = -0.02001;
    else if (c == 7 || c == 27)
      p = -0.01;
    else if (c == 8 || c == 1 || c == 26)
      p = -0.02;
    if (dp_clsprop(8, c) != 0) {
      p += 0.74;
    } else {
      p += 0.75;
      // A structure whose flag is 0 is looked up by its view code; when that view exists but is
      // not the model's current one, its priority drops by 0.25.
      if (flag == 0) {
        int32_t cur = 0, st = 0;
        getmdl(&cur);
        md_select(h);
        ELEM_REF view{0, 0};
        char name[4];
        std::memcpy(name, code, 4);
        el_byname4(3, name, view, st);
        int32_t vn = 0, st2 = 1;
        if (st == 0 && view.off != 0) el_viewno(view, vn, st2);
        const int32_t curvn = md_viewno();
        md_select(cur);
        if (st == 0 && view.off != 0 && st2 == 0 && vn != curvn && s <= 200) p += -0.25;
      }
    }
  }
  if (s <= 200) {
    const int32_t w = md_getw20(h);
    // Values from 1 to 200 add 0.02 down to 0.0001, so a lower value ranks higher; a value below 1
    // adds 0.115 and ranks above them all.
    p += w < 1 ? 0.115 : (201 - w) * 0.0001;
  }
  return static_cast<float>(p);
}

// Posts a new structure and enters it in the list of its key. Classes of property 10 carry their
// window in flag and are posted there only; the others go to the windows showing the key, 25 at
// most.
void dp_elscale(const int32_t& id, const int32_t& key) {
  int32_t c = 0, h = 0, flag = 0, st = 0;
  char code[4];
  dp_attrtbl(id, c, h, code, flag);
  const float p = dp_elprio(id);
  int32_t value = 2;
  if (dp_clsprop(10, c) != 0) {
    value = 1;
    dp_postkey(flag, id, p, key, st);
  } else {
    int32_t ids[25], n = 0;
    wm_qmdlwdo(key, 25, n, ids, st);
    for (int32_t k = 0; k < n && k < 25; ++k) {
      if (dp_clsprop(11, c) != 0) {
        // Of the classes 120 to 124 only two are posted here: 121 in windows whose space is 2, 120
        // in the others.
        if (c != 120 && c != 121) continue;
        float ll[3], ur[3];
        int32_t space = 0, s2 = 0;
        WMQVPEXT(ids[k], ll, ur, space, s2);
        if (s2 != 0 || (c == 121) != (space == 2)) continue;
      }
      dp_postkey(ids[k], id, p, key, st);
    }
  }
  // Listed even when no window took it, because dp_dellst finds structures through this list only.
  dp_dladd(key, id, value, st);
}

// Looks up the two routines registered for key in a window; window 0 stands for the first window
// that shows the key. Status 3 means no such record, and both routines are then left unwritten.
void dp_wdrout(const int32_t& window, const int32_t& key, WM_DPFN& dp, WM_DPFN& pp,
               int32_t& status) {
  if (window == 0) {
    dp_wdrout1(key, dp, pp, status);
    return;
  }
  constexpr int32_t kSlice = 64;
  int32_t tokens[kSlice];
  WM_DPFN dps[kSlice], pps[kSlice];
  // Records are read 64 at a time from position 1, then 65, then 129. Another slice is read only
  // after status 1 with a full slice.
  for (int32_t start = 1;; start += kSlice) {
    int32_t n = 0, st = 0;
    WMQMDLRC(window, start, kSlice, n, tokens, dps, pps, st);
    if (st != 0 && st != 1) {
      status = st;
      return;
    }
    for (int32_t k = 0; k < n; ++k)
      if (tokens[k] == key) {
        dp = dps[k];
        pp = pps[k];
        status = 0;
        return;
      }
    if (st != 1 || n < kSlice) break;
  }
  status = 3;
}

// Asks for one window only, so the status is looked at just for 4; what decides is whether any
// window came back.
void dp_wdrout1(const int32_t& key, WM_DPFN& dp, WM_DPFN& pp, int32_t& status) {
  int32_t ids[1] = {0}, n = 0, st = 0;
  WMQMDLWD(key, nullptr, 1, n, ids, st);
  if (n < 1 || st == 4) {
    status = n < 1 ? 3 : st;
    return;
  }
  dp_wdrout(ids[0], key, dp, pp, status);
}

// The window's own routine for the key goes along with the posting, so a window without a record
// for the key gets nothing posted.
void dp_postkey(const int32_t& window, const int32_t& id, const float& prio, const int32_t& key,
                int32_t& status) {
  WM_DPFN dp = nullptr, pp = nullptr;
  dp_wdrout(window, key, dp, pp, status);
  if (status != 0) return;
  WMPOSTRT(window, id, prio, key, dp, status);
}

void dp_dladd(const int32_t& key, const int32_t& id, const int32_t& value, int32_t& status) {
  DPADDLST(key, id, value, status);
}

// Looks up the routine in the same way as dp_postkey. Window 0 takes it from the first window
// showing the key and is itself passed on to WMUNPOST.
void dp_unpost(const int32_t& window, const int32_t& id, const int32_t& key, int32_t& status) {
  WM_DPFN dp = nullptr, pp = nullptr;
  dp_wdrout(window, key, dp, pp, status);
  if (status != 0) return;
  WMUNPOST(window, id, key, dp, status);
}

// The count is the low half of the word, read with its sign: 0xFFFF gives -1.
void dp_getnelm(const ELEM_REF& elref, int32_t& count) {
  count = el_sext(el_hw(elref, EH_KIND) & 0xFFFFu, 16);
}

void dp_setnelm(const ELEM_REF& elref, const int32_t& count) {
  // The count belongs to the display, not to the model: the modified mark stays.
  int32_t* h = el_hdrw(elref);
  if (h == nullptr) return;
  const uint32_t w = static_cast<uint32_t>(h[EH_KIND]);
  // The upper half of the word holds other data and is kept. Counts above 32767 read back
  // negative.
  h[EH_KIND] = static_cast<int32_t>((w & 0xFFFF0000u) | (static_cast<uint32_t>(count) & 0xFFFFu));
}

void dp_qcount(int32_t& count, int32_t& on) {
  count = phstat.elcount;
  on = phstat.elcntsw;
}
// Only the switch changes; the count goes on from its old value.
void dp_cnton() {
  phstat.elcntsw = 1;
}
void dp_cntoff() {
  phstat.elcntsw = 0;
}

// Makes the structure of elref the open one. Offset 0 closes the open structure; the same model,
// owner and class keep it open, so a run of like elements costs one opening. While a symbol
// definition or instance blocks it, nothing is opened or closed.
void dp_opnelst(const ELEM_REF& elref, const int32_t& action) {
  DSPSTAT& d = dspstat;
  if (d.blk_symdef != 0 || d.blk_syminst != 0) return;
  if (elref.off == 0) {
    if (d.str_id != 0) gi_clsst();
    d.str_geo = 0;
    d.str_id = 0;
    return;
  }
  int32_t type = 0, sub = 0;
  el_gettypes(elref, type, sub);
  if (type == 0 || type >= 20000) return;
  int32_t cur = 0;
  getmdl(&cur);
  int32_t model = elref.hdl != 0 ? elref.hdl : cur;
  int32_t owner = 0, cls = 0, group = 0;
  if (type < 10000) {
    owner = el_getlink(elref);
    const ELEM_REF o{model, owner};
    // Below type 10000 the class depends on the owner: only an owner of type kViewOwner makes it a
    // view element.
    const bool vo = owner != 0 && el_gettype(o) == kViewOwner;
    if (dp_elclass(type, sub, vo, false, d.sym_content, cls, group) == 0) return;
  } else {
    int32_t fl = 0, st = 0;
    ELEM_REF rec{0, 0};
    md_getfiltrec(fl, rec, st);
    if (st != 0) return;
    owner = rec.off;
    if (dp_elclass(type, sub, false, fl != 0, d.sym_content, cls, group) == 0) return;
  }
  if (d.str_id != 0 && model == d.str_model && owner == d.str_owner && cls == d.str_class) return;
  if (d.str_id != 0) gi_clsst();
  d.str_id = 0;
  d.str_owner = owner;
  d.str_model = cur;
  d.str_class = cls;
  int32_t key = 0, st = 0;
  el_scopekey(elref, key, st);
  d.str_scope = key;
  // These classes are recorded but get no structure here: str_id stays 0, so the next element goes
  // through the whole choice again.
  if (cls == 1 || cls == 4 || cls == 73 || cls == 83) return;
  int32_t vn = 0;
  el_viewno(elref, vn, st);
  dp_strid(cls, model, vn, d.str_id);
  // In symbol contents the structure is opened as it is, without attributes, posting or a list
  // entry.
  if (d.sym_content == 0) {
    int32_t sst = 0;
    gi_pqstst(d.str_id, sst);
    // An erase finds nothing in a structure that holds nothing: none is made or opened.
    if (sst != 2 && action == 1) {
      d.str_id = 0;
      return;
    }
    // Only a structure that holds nothing is set up, so attributes and posting are not repeated
    // for each element added later.
    if (sst != 2) {
      dp_elattr(group, d.str_id);
      dp_elscale(d.str_id, d.str_scope);
    }
  }
  gi_opnst(d.str_id);
  d.str_geo = (cls == 30 || cls == 25) ? 1 : 0;
  d.attr_new = 1;
  // An erase searches for the element's pick identifier, so the pointer goes to the start.
  if (action == 1) gi_psep(0);
}

namespace {

void cur_type(int32_t& type) {
  int32_t err = 0, il = 0, rl = 0, sl = 0;
  type = 0;
  gi_pqcets(err, type, il, rl, sl);
  if (err != 0) type = 0;
}

// Reads the id of the structure executed by the current element, so the caller places the element
// pointer on it first. 0 means that nothing could be read.
int32_t exec_id() {
  int32_t err = 0, il = 0, rl = 0, ia[4] = {0, 0, 0, 0};
  float ra[4];
  gi_pqceco(1, 1, 4, err, il, ia, rl, ra);
  return err == 0 && il >= 1 ? ia[0] : 0;
}

// Sets the element pointer at pick identifier id of the open structure, searching from the
// pointer and then once more from the start; false when the structure holds no such pick
// identifier or no structure is open. The searches report no error: an element that was
// never drawn is simply not found.
bool seek_pick(int32_t id) {
  int32_t err = 0, mode = 1;
  pqerhm(&err, &mode);
  const int32_t quiet = 0;
  // Error handling is off during the search and put back at the single exit below; a return in
  // between would leave it off.
  pserhm(&quiet);
  bool found = false;
  for (int32_t pass = 0; pass < 2 && !found; ++pass) {
    if (pass == 1) gi_psep(0);
    gi_pxsepp(id);
    int32_t type = 0;
    cur_type(type);
    // Both the element type and the identifier are checked, so wherever a failed search leaves the
    // pointer, it is not taken for a hit.
    if (type != PHIGS_EL_PICK_ID) continue;
    int32_t e2 = 0, il = 0, rl = 0, ia[1] = {0};
    float ra[1];
    gi_pqceco(1, 1, 1, e2, il, ia, rl, ra);
    found = e2 == 0 && il >= 1 && ia[0] == id;
  }
  pserhm(&mode);
  return found;
}

// Deletes the current element and the one before it (the pick identifier).
void del_back(int32_t n) {
  // After each deletion PHIGS sets the pointer to the element before, so the calls work backwards
  // from the pointer.
  for (int32_t k = 0; k < n; ++k) gi_pdel();
}

void dellbl_at(const ELEM_REF& elref, const int32_t& type, int32_t& drawn, int32_t depth);

// Erases a compound element member by member. Each member's structure is opened first, since
// members may belong to different classes.
void dellbl_members(const ELEM_REF& elref, int32_t& drawn, int32_t depth) {
  int32_t mtype = 0, comps = 0, groups = 0;
  el_getmembers(elref, mtype, comps, groups);
  if (comps > 100) gi_deferupd(0, 0);
  for (int32_t i = 1; i <= comps; ++i) {
    ELEM_REF m{0, 0};
    el_getrefs(elref, 1, i - 1, &m);
    if (m.off == 0) continue;
    // A member reference without a handle lies in the model of its owner.
    if (m.hdl == 0) m.hdl = elref.hdl;
    dp_opnelst(m, 1);
    int32_t t = el_gettype(m), d2 = 0;
    // The depth limit ends a cycle of members; the members' own results are dropped, and the
    // compound counts as erased.
    if (depth < DP_SHOWMAX) dellbl_at(m, t, d2, depth + 1);
  }
  drawn = 1;
}

// Erases one element from the open structure, taking the extent from the stored count if there is
// one, else from the layout its type is drawn with. Type 2004 is left alone with drawn unchanged;
// an element whose pick identifier is not found gives drawn 0.
void dellbl_at(const ELEM_REF& elref, const int32_t& type, int32_t& drawn, int32_t depth) {
  if (type == 2004) return;
  int32_t pair[2] = {0, 0}, kind = 0;
  el_typeclass3(0, elref, pair, kind);
  if (kind != 0) {
    dellbl_members(elref, drawn, depth);
    return;
  }
  phstat.lasterr = 0;
  if (!seek_pick(elref.off)) {
    drawn = 0;
    return;
  }
  int32_t err = 0, p = 0;
  gi_pqep(err, p);
  int32_t n = 0;
  dp_getnelm(elref, n);
  if (n != 0) {
    // The count includes the pick identifier: position 10 and count 4 delete 10 to 13. Clearing it
    // keeps an old count from being applied to a later drawing.
    gi_pdelra(p, p + n - 1);
    dp_setnelm(elref, 0);
  } else if (type == 1 || type == 10000) {
    gi_pdelra(p, p + 1);
  } else if (in(type, {2001, 2002, 2005, 14000, 14010})) {
    const int32_t sub = el_getsubtype(elref);
    if (type == 2002 && sub == 3) {
      gi_posep(2);
      del_back(3);
    } else if (type == 2002 && sub == 4 && el_getnegfont(elref) == 0) {
      gi_posep(1);
      del_back(2);
    } else if (type == 2002 && sub > 30) {
      gi_posep(1);
      int32_t t = 0;
      cur_type(t);
      const bool exec_first = t == PHIGS_EL_EXEC_STRUCT;
      // Steps on to the execute element when it does not follow the pick identifier directly: with
      // the identifier at 10 it is expected at 14 after a line colour, else at 13. The range 10 to
      // 14 is then deleted.
      if (!exec_first) gi_posep(t == PHIGS_EL_LINE_COLR_IND ? 3 : 2);
      const int32_t sid = exec_id();
      if (exec_first)
        del_back(2);
      else
        gi_pdelra(p, p + 4);
      if (sid != 0) gi_rstst(sid, 1);
    } else {
      gi_posep(1);
      // The id has to be read before the deletion removes the element that names it; the structure
      // itself is reset afterwards.
      const int32_t sid = exec_id();
      del_back(2);
      if (sid != 0) gi_rstst(sid, 1);
    }
    if (md_getauxview(md_curhdl()) != 0) dspstat.aux_state = 2;
  } else {
    // Up to the next pick identifier or label, or the structure's end.
    int32_t last = p, e2 = 0;
    for (;;) {
      int32_t before = 0;
      gi_pqep(e2, before);
      gi_posep(1);
      int32_t now = 0;
      gi_pqep(e2, now);
      // At the end of the structure the pointer cannot move on, and an unchanged position ends the
      // loop. With the identifier at 10 and the next one at 14, elements 10 to 13 go.
      if (now == before) break;  // the last element
      int32_t t = 0;
      cur_type(t);
      if (t == PHIGS_EL_PICK_ID || t == PHIGS_EL_LABEL) break;
      last = now;
    }
    gi_pdelra(p, last);
  }
  drawn = 1;
}

}  // namespace

// The structure of elref has to be open already, as after dp_opnelst with action 1; only members
// have theirs opened on the way.
void dp_dellbl(const ELEM_REF& elref, const int32_t& type, int32_t& drawn) {
  dellbl_at(elref, type, drawn, 0);
}

// Clears all structures listed under each key. A failed read ends the work on that key only; the
// next keys are still done.
void dp_dellst(const int32_t& count, const int32_t* keys) {
  for (int32_t k = 0; k < count; ++k) {
    const int32_t key = keys[k];
    int32_t n = 0;
    do {
      int32_t ids[kDelSlice], tags[kDelSlice], st = 0;
      n = 0;
      // The read starts at 1 each time because the entries before have left the list. With 40
      // structures the slices are 15, 15 and 10, and the short one ends the loop.
      DPGETLST(key, kDelSlice, 1, ids, tags, n, st);
      if (st != 0) break;
      int32_t gone = 0;
      for (int32_t j = 0; j < n; ++j) {
        int32_t s2 = 0;
        DPDELLST(key, ids[j], s2);
        if (s2 == 0) ++gone;
        // A structure is unposted and emptied even when its list entry could not be removed.
        dp_unpost(0, ids[j], key, s2);
        gi_rstst(ids[j], 1);
      }
      if (gone == 0) break;  // nothing came off the list: the next read would repeat
    } while (n == kDelSlice);
  }
}
