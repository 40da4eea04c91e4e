// Element copy helpers.
#include "modelfile/copy/mfcopy.h"

#include <cstring>

#include "model/complist.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/names.h"
#include "model/propblk.h"
#include "modelfile/copy/mfmirror.h"
#include "modelfile/mfnames.h"

namespace {

// Handles below 1 stand for the current model.
int32_t model_of(int32_t h) {
  return h < 1 ? md_curhdl() : h;
}

// Non-empty entries of an element's relation block.
int32_t rel_entries(const ELEM_REF& m) {
  const int32_t* h = el_hdrc(m);
  if (h == nullptr || h[EH_BREF] == 0) return 0;
  const int32_t* rec = md_recptr(m.hdl);
  if (h[EH_BREF] < 1 || h[EH_BREF] >= rec[MR_DATAEND]) return 0;
  const int32_t* b = md_datw(rec, h[EH_BREF]);
  int32_t n = 0;
  // Entries start behind two leading words. The second bound keeps a damaged length from reading
  // past the end of the data.
  for (int32_t k = 2; k < b[0] && h[EH_BREF] + k < rec[MR_DATAEND]; ++k)
    if (b[k] != 0) ++n;
  return n;
}

// Removes one entry naming `who` from m's relation block; an emptied block is freed.
void drop_entry(const ELEM_REF& m, int32_t who) {
  int32_t* rec = nullptr;
  int32_t* h = el_hdrw(m, &rec);
  if (h == nullptr || h[EH_BREF] < 1 || h[EH_BREF] >= rec[MR_DATAEND]) return;
  int32_t* b = md_datw(rec, h[EH_BREF]);
  const int32_t len = b[0];
  if (len < 2 || h[EH_BREF] + len > rec[MR_DATAEND]) return;
  for (int32_t k = 2; k < len; ++k) {
    // Only the first match goes; a second entry naming the same element stays.
    if (b[k] != who) continue;
    // Closes the gap, so the order of the rest is kept: a block of length 5 with entries 7, 9, 4
    // that loses 9 becomes length 4 with 7, 4, followed by the filler 1.
    for (int32_t j = k; j + 1 < len; ++j) b[j] = b[j + 1];
    b[len - 1] = 1;  // the freed word becomes a one-word filler
    b[0] = len - 1;
    if (b[0] == 2) {
      b[1] = 0;
      h[EH_BREF] = 0;
    }
    md_markrec(rec);
    return;
  }
}

// Adds `who` to m's relation block, first or last; false when the block cannot grow.
bool add_entry(const ELEM_REF& m, int32_t who, bool first) {
  int32_t* h = el_hdrw(m);
  const int32_t cur = h[EH_BREF];
  int32_t len = 0;
  if (cur != 0) len = md_datw(md_recptr(m.hdl), cur)[0] - 2;
  int32_t out = 0, st = 0;
  el_blkaddr(1, m, cur, len + 1, out, st);
  if (st != 0 || out == 0) return false;
  int32_t* rec = nullptr;
  // The header is fetched again after the block request, and the position in out, which can differ
  // from cur, is stored in it before the entry is written.
  h = el_hdrw(m, &rec);
  h[EH_BREF] = out;
  int32_t* b = md_datw(rec, out);
  if (first) {
    // Runs from the top down so that no entry is overwritten before it has moved: 7, 9 becomes
    // who, 7, 9.
    for (int32_t k = len; k >= 1; --k) b[2 + k] = b[2 + k - 1];
    b[2] = who;
  } else {
    b[2 + len] = who;
  }
  md_markrec(rec);
  return true;
}

}  // namespace

// Puts n members into consecutive component slots of e and keeps the relation blocks of old and
// new members in step with them. The arguments are checked before the first change: 1 no members
// kind, 2 another model, 3 a zero member, 4 slots out of range. -1 means no room.
void mf_openvw1(const ELEM_REF& e, const int32_t& n, const int32_t& position,
                const ELEM_REF* members, int32_t& status) {
  int32_t kind = 0, comps = 0, s = 0;
  el_getmembers(e, kind, comps, s);
  if (kind == 0) {
    status = 1;
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    // Record addresses are compared, not handles, so different handles of one model are accepted.
    if (md_recaddr(model_of(members[i].hdl)) != md_recaddr(model_of(e.hdl))) {
      status = 2;
      return;
    }
    if (members[i].off == 0) {
      status = 3;
      return;
    }
  }
  const int32_t L = el_datlen(e);
  // position counts components; the s entries before them are added to reach the data slot. With L
  // = 5, s = 1 and position 3, one member fits in slot 4 and two give status 4.
  const int32_t p = position + s;
  if (!(n > 0 && p >= 0 && p < L && p + n - 1 < L)) {
    status = 4;
    return;
  }
  int64_t words = 0;
  // Room for each member's relation block at its new length: the present entries, two leading
  // words and the one added.
  for (int32_t i = 0; i < n; ++i) words += rel_entries(ELEM_REF{e.hdl, members[i].off}) + 3;
  if (words > INT32_MAX / 2) {
    status = -1;
    return;
  }
  int32_t st = 0;
  el_reserve(e.hdl, 0, static_cast<int32_t>(words), st);
  if (st != 0) {
    status = -1;
    return;
  }
  const bool front = el_gettype(e) == 3011 && el_getsubtype(e) == 1;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t slot = p + k;
    int32_t old = el_datablk(e)[2 + slot];
    const ELEM_REF nm{e.hdl, members[k].off};
    // The old member lets go before the new one is entered. Putting a member back into its own
    // slot therefore leaves the number of its entries naming e as it was.
    if (old != 0 && el_hdrc(ELEM_REF{e.hdl, old}) != nullptr)
      drop_entry(ELEM_REF{e.hdl, old}, e.off);
    if (!add_entry(nm, e.off, front)) {
      // The slot keeps no member rather than one whose relation block does not name e.
      el_datablk(e)[2 + slot] = 0;
      status = -1;
      return;
    }
    el_datablk(e)[2 + slot] = nm.off;
  }
  md_markrec(md_recptr(e.hdl));
  status = 0;
}

// Each transform is a 3 by 3 matrix in values 0 to 8 and a translation in 9 to 11; the result
// applies first, then second. With two unit matrices, translations (1,0,0) and (0,2,0) give
// (1,2,0). The work is done in r, so result may be one of the inputs.
void mf_xfcompose(const double* first, const double* second, double* result) {
  double r[12];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 3; ++k) sum += second[3 * k + j] * first[3 * i + k];
      r[3 * i + j] = sum;
    }
  for (int j = 0; j < 3; ++j) r[9 + j] += second[9 + j];
  std::memcpy(result, r, sizeof r);
}

// Appends xf to the transform in the element's sub-record 134, whose 24 words are 12 doubles. An
// element that mf_xfmark reports below 1 is left alone with status 0; a shorter sub-record gives
// 1.
void mf_xfelem(const ELEM_REF& e, const double* xf, int32_t& status) {
  status = 0;
  if (mf_xfmark(e) < 1) return;
  double own[12], out[12];
  int32_t form = 0, nread = 0;
  el_propget_v(e, 134, 0, 24, 0, form, own, nread, status);
  if (status != 0) return;
  if (nread < 24) {
    status = 1;
    return;
  }
  mf_xfcompose(own, xf, out);
  el_subset_v(e, 134, 0, form, 24, out, status);
}

// Names the target after the source. Differing types give 8 unless mode is 2. Type 20601 has
// 16-bit names and its own path; otherwise the target's type decides which function applies the
// name.
void mf_openvw3(const int32_t& mode, const ELEM_REF& source, const ELEM_REF& target,
                int32_t& status) {
  const int32_t ts = el_gettype(source), tt = el_gettype(target);
  if (ts != tt && mode != 2) {
    status = 8;
    return;
  }
  if (ts == 20601) {
    TEXT16 name[EL_NAME16MAX + 1] = {};
    el_getname16(source, name, status);
    if (status == 0) mf_upg_grp(target, name, status);
    return;
  }
  char name[41] = {};
  el_getname40(source, name, status, 40);
  if (status != 0) return;
  if (tt == 3012 || tt == 3013 || tt == 17000 || tt == 17020) {
    mf_uniqname(target, name, status);
  } else {
    mf_openel6(target, name, status);
  }
}

void mf_openhook(const ELEM_REF& /*a*/, const ELEM_REF& /*b*/, const int32_t& /*options*/) {}

// Mode 3 gives the unit transform in the layout mf_xfcompose uses, mode 2 a set of five values.
// Other modes leave values as they were, so the caller's array must hold 5 or 12 doubles to suit
// the mode.
void mf_identxf(const int32_t& mode, double* values) {
  if (mode == 2) {
    const double p[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    for (int k = 0; k < 5; ++k) values[k] = p[k];
  } else if (mode == 3) {
    for (int k = 0; k < 12; ++k) values[k] = (k == 0 || k == 4 || k == 8) ? 1.0 : 0.0;
  }
}
