/*
 * Creates and rewrites the start-up records of a drawing: views with name, placement and
 * transformation, the sheet record, and property records tied to a type-4901 record. The makers
 * share one pattern: count the size, create the record, link it to its owner, then fill in or tie
 * what belongs to it. Each step runs only while status is 0, and a failure deletes what was made,
 * using a separate status so that the first error reaches the caller. mf_strvset is the combined
 * path for a view, while mf_strview hands over to mf_strview2 when there is no sheet record yet.
 * Records go into the current model, so functions that switch models restore the selection.
 */
#include "modelfile/views/mfvset.h"

#include <cstring>
#include <vector>

#include "base/vec2.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/weight.h"
#include "modelfile/mfhdr.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "tavrin.h"

namespace {

constexpr int32_t kSheetType = 2003;
constexpr int32_t kPlaceType = 2000;
constexpr int32_t kXfType = 3006;
constexpr int32_t kViewPlace = 4;   // entry of a view holding its placement records
constexpr int32_t kViewXf = 15;     // entry holding its transformation record
constexpr int32_t kViewSheet = 41;  // entry holding the sheet record of a view element
constexpr int32_t kRootSheet = 6;   // member position of the sheet record in the root

bool kindbit_set() {
  int32_t n = 0;
  mf_kindbit(1, n);
  return n != 0;
}

// Counts a record against the model size limit when the model-file kind bit 1 is set.
void count_size(int32_t type, int32_t sub, int32_t n, const double* values, int32_t& status) {
  // When the bit is not set, status stays as it came in, so callers set it to 0 beforehand.
  if (!kindbit_set()) return;
  int32_t info[10] = {type, sub, 0, 0, 0, 0, 0, 0, 0, 0};
  md_addsize(info, n, values, status);
}

// A 4-character view name: characters after the first 0 byte are 0.
int32_t name_word(const char* name) {
  char c[4] = {0, 0, 0, 0};
  // "AB" becomes the bytes A, B, 0, 0, and a null name gives the word 0.
  for (int k = 0; k < 4 && name != nullptr && name[k] != '\0'; ++k) c[k] = name[k];
  int32_t w = 0;
  std::memcpy(&w, c, 4);
  return w;
}

// Whether a view element of the model bears the name (its sub-record 3/0), compared in
// the form the name look-up gives.
bool view_named(int32_t h, int32_t word) {
  const int32_t* rec = md_recptr(h);
  if (rec == nullptr) return false;
  char fixed[5] = {};
  // The wanted name goes through el_fixname because el_getname4 returns names in that form;
  // comparing the raw word could miss a view that already bears the name. The fifth byte stays 0
  // as a terminator.
  std::memcpy(fixed, &word, 4);
  el_fixname(fixed);
  int32_t want = 0;
  std::memcpy(&want, fixed, 4);
  // Element headers follow each other from word 1, EL_HDRWORDS apart. One is read only if its last
  // word lies before the element end, and the sum is taken in 64 bits so that it cannot wrap.
  for (int32_t off = 1; static_cast<int64_t>(off) + EL_HDRWORDS - 1 < rec[MR_ELEMEND];
       off += EL_HDRWORDS) {
    ELEM_REF e{h, off};
    const int32_t t = el_gettype(e);
    if (t != 20600 && t != 20601) continue;
    char have[4] = {0, 0, 0, 0};
    int32_t st = 0;
    el_getname4(2, have, e, st);
    int32_t w = 0;
    std::memcpy(&w, have, 4);
    if (st == 0 && w == want) return true;
  }
  return false;
}

// 20 name characters as five integer values, 0 bytes as blanks.
void name_ints(const char* name, int32_t* ints) {
  char c[20];
  std::memset(c, ' ', sizeof c);
  // All 20 bytes are read, even beyond a 0 byte, so name must be a full 20-byte field or null;
  // null gives 20 blanks.
  for (int k = 0; k < 20 && name != nullptr; ++k) c[k] = name[k] == '\0' ? ' ' : name[k];
  std::memcpy(ints, c, sizeof c);
}

void write_sheet(const ELEM_REF& r, const double* six, const char* name, int32_t number) {
  // The sheet record has 12 positions: the six values at 0 to 5, the name as five integers at 6 to
  // 10, and the number at 11.
  el_putpts(r, 6, 0, six);
  int32_t ints[5];
  name_ints(name, ints);
  el_putints(r, 5, 6, ints);
  el_putints(r, 1, 11, &number);
}

}  // namespace

void mf_delel(const ELEM_REF& ref, int32_t& status) {
  el_deltree(ref, status);
}

void mf_strvnew(const int32_t& kind, const char* name, ELEM_REF& view, int32_t& status) {
  const int32_t h = md_curhdl();
  view = ELEM_REF{h, 0};
  const int32_t w = name_word(name);
  // The name is looked at first: a view made and deleted again would leave the model's
  // main or second view naming a free slot.
  if (view_named(h, w)) {
    status = MF_VNAMETAKEN;
    return;
  }
  int32_t pos = 0;
  status = 0;
  el_createfull(kind, 0, view, pos, status);
  if (status != 0) {
    view.off = 0;
    return;
  }
  el_setsubtype(kind, view);
  // The name goes into sub-record 3/0, the place view_named reads. A view that could not be named
  // is deleted again, so no nameless view remains.
  el_putsub(view, 3, 0, 0, 1, &w, status);
  if (status != 0) {
    int32_t st = 0;
    mf_delel(view, st);
    view.off = 0;
  }
}

void mf_strvxf(const int32_t& kind, const ELEM_REF& view, const int32_t* xf, int32_t& status) {
  const int32_t desc[8] = {kXfType, kind, 0, 0, 0, 0, 0, 0};
  // The record is flagged double, so 24 words hold 12 values and 32 words hold 16. xf must supply
  // that many words for its kind.
  const int32_t n = kind == 0 ? 24 : 32;
  ELEM_REF r{0, 0};
  int32_t idx = 0;
  status = 0;
  el_create(desc, n, r, idx, status);
  if (status != 0) return;
  el_setdouble(1, r);
  el_putwords(r, n, 0, xf);
  const int32_t link[5] = {view.hdl, view.off, kViewXf, -1, 0};
  mf_upg_view(1, r, link, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(r, st);  // not attached: it would belong to nothing
  }
}

void mf_mkplace(const int32_t& subtype, const int32_t& vmodel, const int32_t& voff,
                const double* values, ELEM_REF& place, int32_t& status) {
  if (status != 0) return;
  const int32_t desc[8] = {kPlaceType, subtype, 0, 0, 0, 0, 0, 0};
  int32_t hdr[EL_HDRWORDS];
  el_applyattr(desc, hdr);
  el_createraw(hdr, 10, place, status);
  if (status != 0) return;
  el_setdouble(1, place);
  double v[5] = {values[0], values[1], values[2], values[3], values[4]};
  double len = 0;
  // Only the direction is normalised: (3, 4) is stored as (0.6, 0.8), while origin and scale stay
  // as given.
  vec_unit2(values + 2, v + 2, len);
  el_putpts(place, 5, 0, v);
  const int32_t link[5] = {vmodel, voff, kViewPlace, -1, 0};
  mf_upg_view(1, place, link, status);
  if (status != 0) {
    int32_t st = 0;
    el_delete(place, st);
    place.off = 0;
  }
}

void mf_setviewvals(const int32_t& subtype, const double* values, ELEM_REF& place,
                    int32_t& status) {
  if (status != 0) return;
  int32_t kind = 0, ref[2] = {0, 0};
  getvdt(&kind, ref);
  if (kind == 1) {
    status = MF_VNOPLACE;
    return;
  }
  const ELEM_REF view{ref[0], ref[1]};
  // Subtype 1 may occur once in a view, so an existing record is handed back instead of a second
  // being made. Other subtypes are not looked for, but they are counted against the size limit
  // first.
  if (subtype == 1) {
    ELEM_REF found{0, 0};
    mf_find2000(view, found);
    if (found.off != 0) {
      place = found;
      status = MF_VNOPLACE;
      return;
    }
  } else {
    count_size(kPlaceType, 0, 5, values, status);
    if (status != 0) return;
  }
  mf_mkplace(subtype, view.hdl, view.off, values, place, status);
}

void mf_strvset(const int32_t& kind, const char* name, const int32_t* xf, const double* place,
                ELEM_REF& view, int32_t& status) {
  status = 0;
  view = ELEM_REF{md_curhdl(), 0};
  const int32_t h = md_curhdl();
  // Read before anything is counted, so that a later failure can set the size back to exactly this
  // value.
  const int32_t before = md_getsize(h);
  // The two counts differ by 8, as the transformation records of the two kinds do (32 words
  // against 24).
  count_size(3009, 4, kind == 0 ? 41 : 49, nullptr, status);
  if (status != 0) return;
  mf_strvnew(kind, name, view, status);
  if (status == 0) {
    ELEM_REF p{0, 0};
    mf_mkplace(1, view.hdl, view.off, place, p, status);
    if (status == 0) mf_marktype2000(3, p);
  }
  if (status == 0) mf_strvxf(kind, view, xf, status);
  if (status != 0) {
    // Whatever was made goes again, and the weight counted for it is given back.
    if (view.off != 0) {
      int32_t st = 0;
      // The delete takes the whole tree, so a placement already attached to the view goes with it.
      mf_delel(view, st);
      view.off = 0;
    }
    md_setsize(h, before);
  }
}

void mf_strview2(const int32_t& model, const double* values, const char* name,
                 const int32_t& number, int32_t& status) {
  const int32_t saved = md_curhdl();
  md_select(model);
  status = 0;
  int32_t have[2] = {0, 0};
  getplt(have);
  if (have[1] != 0) {
    status = 1;
    md_select(saved);
    return;
  }
  const int32_t h = md_curhdl();
  const bool dp = md_getflag88(h) == 1;
  int32_t kind = 0, vref[2] = {0, 0};
  getvdt(&kind, vref);
  // A sheet that will belong to a view of kind 2, or whose fourth value is 0, is not counted.
  if (kind != 2 && values[3] != 0) count_size(kSheetType, 0, 6, values, status);
  ELEM_REF r{0, 0};
  if (status == 0) {
    const int32_t desc[8] = {kSheetType, 0, 0, 0, 0, 0, 0, 0};
    int32_t idx = 0;
    // Twelve positions need 12 words in single precision and 24 in double.
    el_create(desc, dp ? 24 : 12, r, idx, status);
  }
  if (status == 0) {
    if (dp) el_setdouble(1, r);
    if (kind != 2) {
      // Outside a kind 2 view the sheet becomes member 6 of the root element at offset 1; in such
      // a view it hangs on that view's entry 41. getplt is asked first because a model takes one
      // sheet only.
      el_addmember(ELEM_REF{h, 1}, kRootSheet, r, status);
    } else {
      const int32_t link[5] = {vref[0], vref[1], kViewSheet, -1, 0};
      mf_upg_view(1, r, link, status);
    }
    if (status != 0) {
      int32_t st = 0;
      el_delete(r, st);
    }
  }
  if (status == 0) write_sheet(r, values, name, number);
  md_select(saved);
}

void mf_strview(const int32_t& mode, const double* values, const char* name, const int32_t& number,
                int32_t& status) {
  status = 0;
  const int32_t saved = md_curhdl();
  int32_t have[2] = {0, 0};
  getplt(have);
  if (have[1] != 0) {
    const ELEM_REF r{have[0], have[1]};
    // These zeros, blanks and number 0 are what any mode but 1 writes. Clearing therefore empties
    // the record but leaves it in place, and a later mode 1 call fills the same record.
    double six[6] = {0, 0, 0, 0, 0, 0};
    char nm[20];
    std::memset(nm, ' ', sizeof nm);
    int32_t num = 0;
    if (mode == 1) {
      double cur[6] = {0, 0, 0, 0, 0, 0};
      el_getpts(r, 6, 0, cur);
      // mf_strview2 does not count a root sheet whose fourth value is 0, so such a record is
      // counted when it takes new values. The count applies to the current model, hence the switch
      // to the record's own model around it.
      if (cur[3] == 0 && el_hdrc(r)[EH_OWNER] == 1) {
        const int32_t s = md_curhdl();
        md_select(r.hdl);
        count_size(kSheetType, 0, 6, values, status);
        md_select(s);
        if (status != 0) return;
      }
      for (int k = 0; k < 6; ++k) six[k] = values[k];
      for (int k = 0; k < 20; ++k) nm[k] = name == nullptr || name[k] == '\0' ? ' ' : name[k];
      num = number;
    }
    const double twelve[12] = {six[0], six[1], six[2], six[3], six[4], six[5], 0, 0, 0, 0, 0, 0};
    // Writes all 12 positions, with 0 in 6 to 11. The name and number must follow this call, or
    // they would be overwritten.
    mf_upg_txtel(r, 12, twelve, status);
    if (status == 0) {
      int32_t ints[5];
      name_ints(nm, ints);
      el_putints(r, 5, 6, ints);
      el_putints(r, 1, 11, &num);
    }
  } else if (mode == 1) {
    // Clearing a sheet record that is not there makes none.
    int32_t m = md_curhdl();
    // In overlay modes 1 and 2, a handle whose low byte is below 201 gets its sheet in the overlay
    // model instead.
    if ((md_ctl.ovmode == 1 || md_ctl.ovmode == 2) && (m & 0xFF) < 201) m = MD_SLOT_OVERLAY;
    mf_strview2(m, values, name, number, status);
  }
  md_select(saved);
}

void mf_strvprec3(const int32_t* desc, int32_t* image, ELEM_REF& ref, const int32_t* link,
                  ELEM_REF& tied, int32_t& status) {
  const int32_t h = md_curhdl();
  ref = tied = ELEM_REF{h, 0};
  const int32_t before = md_getsize(h);
  int32_t len = 0;
  // Runs before the count because it supplies the image length that count_size is given.
  el_propinit(1, 0, image, len, status);
  if (status != 0) return;
  count_size(desc[0], desc[1], len, nullptr, status);
  if (status != 0) return;
  int32_t id = 0;
  el_mkprop(1, desc, link, len, image, id, ref, status);
  if (status != 0) {
    // A record made but not linked belongs to nothing.
    if (ref.off != 0) {
      int32_t st = 0;
      mf_delel(ref, st);
      ref.off = 0;
    }
    md_setsize(h, before);
    return;
  }
  const int32_t hint[2] = {0, 0};
  mf_strvprec(0, ref, -1, 1, hint, status);
  if (status == 0) {
    const int32_t d4901[8] = {4901, 0, 0, 0, 0, 0, 0, 0};
    // The 4901 record is linked to the new record with key -1, at the end; it can only be made
    // once ref is linked and has room in its entry table.
    const int32_t tie[4] = {ref.hdl, ref.off, -1, -1};
    el_mkprop(1, d4901, tie, 0, nullptr, id, tied, status);
    if (status == 0) el_rectblreset(ref, -1, status);
  }
  if (status != 0) {
    int32_t st = 0;
    // The record goes with whatever is tied to it, so both references are cleared and the counted
    // size is given back.
    mf_delel(ref, st);
    ref.off = 0;
    tied.off = 0;
    md_setsize(h, before);
  }
}
