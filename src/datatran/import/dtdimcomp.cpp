/*
 * Turns one sub-element of a dimension record into a component element and relates it to the
 * dimension. The dt_dimpart routines only choose the component's type, sub-type and display word;
 * dt_dimcomp then reads the values, end marks and text and creates the element. State that must
 * outlive one sub-element is kept in DTDIMST: which group-2 line came first, whether it stayed the
 * only one, and the approximation flag and group. Group 30 reads what group 20 left there, so the
 * group-2 sub-elements have to be handled before it.
 */
#include "datatran/import/dtdimcomp.h"

#include <cmath>
#include <cstring>

#include "datatran/common/dtrec.h"
#include "datatran/common/dtrpt.h"
#include "datatran/import/dtdimst.h"
#include "datatran/import/dtdimtxt.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtinend.h"
#include "datatran/import/dtintext.h"
#include "datatran/common/dtread.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/propblk.h"
#include "model/vsrel.h"
#include "modelfile/mfnames.h"
#include "modelfile/mfrecmake.h"
#include "tasks/geometry/edrelmem.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kMsgNoMark = 800284;
constexpr int32_t kMarkCode = 33000;
constexpr int32_t kApproxSet = 11111;
constexpr char kApproxName[] = "DTR compat approx";

// Fills the first four info words; the rest stay zero, so a component without an end-mark word is
// created with marks 0 and 0.
ELEM_INFO header(int32_t type, int32_t sub, int32_t disp, int32_t font) {
  ELEM_INFO info{};
  info.w[0] = type;
  info.w[1] = sub;
  info.w[2] = disp;
  info.w[3] = font;
  return info;
}

// The approximation group of this import, made at its first use; offset 0 when it could
// not be made.
ELEM_REF approx_group() {
  if (DTDIMST.approxused != 0) return DTDIMST.approxgrp;
  // Set before the group is made, so a failed attempt is remembered as offset 0 and is not
  // repeated for each later dimension.
  DTDIMST.approxused = 1;
  ELEM_REF grp{0, 0};
  int32_t rec = 0, st = 0;
  mf_upg_txt(3012, 0, 8, rec, grp, st);
  if (st != 0) {
    DTDIMST.approxgrp = ELEM_REF{0, 0};
    return DTDIMST.approxgrp;
  }
  // The element name is a blank-padded field of 72 characters without a terminator, while the
  // 16-bit copy below is 17 characters followed by a zero.
  char name[72];
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, kApproxName, sizeof kApproxName - 1);
  mf_openel6(grp, name, st);
  TEXT16 n16[18];
  for (int32_t k = 0; k < 17; ++k) n16[k] = TEXT16::of(static_cast<uint8_t>(kApproxName[k]));
  n16[17] = TEXT16::of(0);
  ELEM_REF set{0, 0};
  ed_complist(1, &grp, 0, kApproxSet, 1, 17, n16, set, st);
  DTDIMST.approxgrp = grp;
  return grp;
}

// Changes the mark code in place; a code not listed passes through unchanged.
void mode2_map(int32_t& m) {
  switch (m) {
    case 12:
      m = 50;
      break;
    case 14:
      m = 52;
      break;
    case 15:
      m = 53;
      break;
    case 16:
      m = 54;
      break;
    default:
      break;
  }
}

// Codes that make dt_dimcomp remap the mark at the other end of the line in mode 2.
bool special(int32_t m) {
  return m == 41 || m == 42 || m == 45;
}

}  // namespace

void dt_dimcomp(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                ELEM_INFO& info, const ELEM_REF& dim, int32_t& status) {
  if (mode < 0 || mode > 2) {
    dt_rptelem(msg);
    return;
  }
  status = 0;
  const int32_t len = hdr[DT_HLEN], role = hdr[DT_HLAYER];
  // Role 30 carries no end-mark word: six words (the leading word and five values) are enough for
  // it, where the other roles need seven.
  const bool marks = role != 30;
  // The five values, and the end-mark word unless the role is 30.
  if (len < (marks ? 7 : 6) || !dt_inarea(p, len)) {
    ELEM_REF none{0, 0};
    dt_inend(1, p, none, status);
    status = 1;
    return;
  }
  double r[5];
  dt_readelem(p, 5, 0, r);
  // A sweep within 0.001 of a full turn is rewritten to run from 0 to 2 pi exactly: 1.0 to 7.2832
  // becomes 0 to 6.2832. A partial arc keeps its own angles.
  if (hdr[DT_HKIND] == 3 && std::fabs(r[4] - r[3] - kTwoPi) < static_cast<double>(0.001f)) {
    r[3] = 0.0;
    r[4] = kTwoPi;
  }
  int32_t dtype = 0, kind = 0;
  el_gettypes(dim, dtype, kind);
  // A line group of eight words carries a further real after its end-mark word; one that
  // also carries a text shows the eighth word by its extra end code, which only that form
  // writes. Its text then begins a word later.
  const uint32_t w6 = marks ? static_cast<uint32_t>(dt_dataword(p, 6)) : 0u;
  const int32_t e3 = static_cast<int32_t>((w6 >> 8) & 0xFFu);
  const bool eight = marks && (len == 8 || (len > 10 && hdr[DT_HKIND] == 2 && e3 != 0));
  const int32_t k = eight ? 7 : 6;
  if (marks) {
    // The end codes are the top two bytes of word 6, first end highest; e3 is the byte below them.
    // For example 0x02050000 gives e1 = 2, e2 = 5, e3 = 0.
    int32_t e1 = static_cast<int32_t>(w6 >> 24), e2 = static_cast<int32_t>((w6 >> 16) & 0xFFu);
    // For type 3020 a code of 128 or more is dropped when only one end has it, and reduced by 128
    // when both do: 130 and 5 become 0 and 5, but 130 and 133 become 2 and 5.
    if (dtype == 3020) {
      if ((e1 >= 128) != (e2 >= 128)) {
        (e1 >= 128 ? e1 : e2) = 0;
      } else if (e1 >= 128) {
        e1 -= 128;
        e2 -= 128;
      }
      if (DTOPTS.kvzdatum != 0 && info.w[1] == 1 &&
          std::fabs(r[3] - r[4]) < static_cast<double>(0.001f))
        e1 = e2 = 0;
    }
    // The eighth word replaces the line's end value, and e3 replaces the second end code. For role
    // 15 the stretch from the new end to the old one, saved in s, becomes a separate line without
    // marks. With values 0 to 50 and a further real of 30, the component runs from 0 to 30 and the
    // piece from 30 to 50.
    if (eight && e3 != 4) {
      e2 = e3;
      const double s = r[4];
      dt_readelem(p, 1, 6, &r[4]);
      if (role == 15) {
        const int32_t d[8] = {2, 12, hdr[DT_HVIS], hdr[DT_HSUB], 0, 0, 0, 0};
        const double v[5] = {r[0], r[1], r[2], r[4], s};
        ELEM_REF piece{0, 0};
        int32_t id = 0, st = 0;
        el_newrec(d, 5, v, id, piece, st);
        if (st == -1) {
          status = -1;
          return;
        }
        el_insrels(dim, 1, 500, &piece, st);
        if (st == -1) {
          status = -1;
          return;
        }
      }
    }
    // The second code is translated only if the first succeeded, so st holds the first failure. On
    // failure the routine returns before the component is created.
    int32_t m1 = 0, m2 = 0, st = 0;
    dt_fontmap(mode, e1, m1, st);
    if (st == 0) dt_fontmap(mode, e2, m2, st);
    if (st != 0) {
      dt_rptmsg(kMsgNoMark, DTRPT, 0);
      status = st;
      return;
    }
    // Only one end is remapped, the one opposite a special code; with 41 and 12 the pair becomes
    // 41 and 50. The first end is tested first, and two special codes are both left alone.
    if (mode == 2) {
      if (special(m1))
        mode2_map(m2);
      else if (special(m2))
        mode2_map(m1);
    }
    info.w[6] = m1;
    info.w[7] = m2;
  }
  // The compatibility approximation of a role-4 line.
  if (info.w[0] == 2 && info.w[1] == 4 && DTDIMST.group5 != 0 &&
      ((dtype == 3016 && kind != 9 && kind != 10 && kind != 13) || dtype == 3022)) {
    int32_t st = 0;
    // The original type is saved on the dimension before el_settype overwrites it. A later role-4
    // line then finds type 3015 and does not enter this branch again.
    el_putsub(dim, kMarkCode, 0, 3, 1, &dtype, st);
    el_settype(3015, dim);
    DTDIMST.approx = 1;
    const ELEM_REF grp = approx_group();
    if (grp.off != 0) el_insrels(grp, 1, 0, &dim, st);
  }
  // A text is present only if more than three words follow word k - 1 and its header: more than 9
  // words in the plain form, more than 10 in the eight-word form.
  if (len > k + 3) {
    ELEM_REF text{0, 0};
    dt_dimcomptxt(mode, p, k, dim, hdr, r, text, status);
    if (status != 0) return;
    if (DTDIMST.approx != 0) {
      // An approximated dimension keeps the line's five reals beside the type saved above. Ten
      // doubles fill exactly the 20 words of the sub-record, so both arrays must change together.
      const double ten[10] = {r[0], r[1], r[2], r[3], r[4], 0, 0, 0, 0, 0};
      int32_t words[20];
      std::memcpy(words, ten, sizeof words);
      int32_t st = 0;
      el_putsubx(dim, kMarkCode, 1, 6, 20, words, 0, st);
    }
  }
  const int32_t d[8] = {info.w[0], info.w[1], info.w[2], info.w[3],
                        info.w[4], info.w[5], info.w[6], info.w[7]};
  ELEM_REF comp{0, 0};
  int32_t id = 0, st = 0;
  el_newrec(d, 5, r, id, comp, st);
  if (st == -1) {
    status = -1;
    return;
  }
  if (st != 0) {
    status = st;
    return;
  }
  el_insrels(dim, 1, 500, &comp, st);
  if (st == -1) {
    status = -1;
    return;
  }
  // Groups 20 and 30 pass display word 1 whatever the visibility, so an invisible sub-element is
  // given display word 8 here. The header is read back first to leave its other words as stored.
  if (hdr[DT_HVIS] == 0) {
    ELEM_INFO hi{};
    int32_t n = 0;
    el_unpack(comp, hi, n);
    hi.w[2] = 8;
    el_puthdr(comp, hi);
  }
}

void dt_dimpart10(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status) {
  const int32_t k = hdr[DT_HKIND];
  if (k != 2 && k != 3) {
    // A sub-element that is neither a line nor an arc has no component.
    ELEM_REF none{0, 0};
    dt_inend(1, p, none, status);
    return;
  }
  ELEM_INFO info = header(k, k == 2 ? 1 : 3, hdr[DT_HVIS], hdr[DT_HSUB]);
  dt_dimcomp(mode, msg, p, hdr, info, dim, status);
}

void dt_dimpart20(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status) {
  // The first group-2 line of a dimension gets sub-type 2 and later ones 3. only2 is 1 after the
  // first and drops to 0 at the second.
  ELEM_INFO info = header(2, DTDIMST.first2 != 0 ? 3 : 2, 1, hdr[DT_HSUB]);
  if (DTDIMST.first2 == 0) {
    DTDIMST.first2 = 1;
    DTDIMST.only2 = 1;
  } else {
    DTDIMST.only2 = 0;
  }
  dt_dimcomp(mode, msg, p, hdr, info, dim, status);
}

void dt_dimpart30(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status) {
  int32_t sub = 0;
  // In mode 2 a six-word line after a single group-2 line takes sub-type 2, otherwise 3; modes 0
  // and 1 give 0.
  if (mode == 2) sub = hdr[DT_HLEN] == 6 && DTDIMST.only2 != 0 ? 2 : 3;
  ELEM_INFO info = header(2, sub, 1, hdr[DT_HSUB]);
  dt_dimcomp(mode, msg, p, hdr, info, dim, status);
}

void dt_dimpart40(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status) {
  // Sub-type 4 is what dt_dimcomp tests for before it approximates the dimension.
  ELEM_INFO info = header(2, 4, hdr[DT_HVIS], hdr[DT_HSUB]);
  dt_dimcomp(mode, msg, p, hdr, info, dim, status);
}

void dt_dimpart50(const int32_t& mode, const int32_t& msg, const int32_t& p, const int32_t* hdr,
                  const ELEM_REF& dim, int32_t& status) {
  ELEM_INFO info = header(2, 5, hdr[DT_HVIS], hdr[DT_HSUB]);
  dt_dimcomp(mode, msg, p, hdr, info, dim, status);
}
