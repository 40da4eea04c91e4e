// Records of the parametric update.
#include "regen/parec.h"

#include <cstring>
#include <string>
#include <vector>

#include "model/complist.h"
#include "model/ctx.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/mdrec.h"
#include "model/mdref.h"
#include "model/mkrec.h"
#include "model/propblk.h"
#include "model/root.h"
#include "model/symref.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/walkrels.h"
#include "modelfile/mfmkraw.h"
#include "modelfile/mfrecmake.h"
#include "modelfile/symbols/mfsymtab.h"
#include "regen/pasym.h"
#include "ui/txcopy.h"

namespace {

// The type pair of a record type; false when it is no relation type.
bool relation_type(const int32_t* rtype, int32_t* pair) {
  // A first word of 1 or 2 is short for type 3008 with that number as sub-type, and rtype[1] is
  // then not read: {2, 9} gives (3008, 2).
  if (rtype[0] == 1 || rtype[0] == 2) {
    pair[0] = 3008;
    pair[1] = rtype[0];
  } else {
    pair[0] = rtype[0];
    pair[1] = rtype[1];
  }
  int32_t out[2] = {0, 0}, bits = 0;
  el_relbits(1, pair, out, bits);
  return (bits & 4) != 0;
}

int32_t value_words(int32_t length) {
  return length > 0 ? (length + 3) / 4 : 0;
}

// Word 1 of a relation record.
int32_t first_word(int32_t code, int32_t kind, int32_t length) {
  // The low byte tells how many bytes of the last value word count, 1 to 4, so that pa_elemget can
  // work out the byte length again. Code 7, kind 1 and length 6 give 7 * 65536 + 256 + 2 = 459010.
  const int32_t last = length > 0 && length % 4 != 0 ? length % 4 : 4;
  const uint32_t lo = static_cast<uint32_t>(kind * 256 + last) & 0xFFFFu;
  return static_cast<int32_t>(static_cast<uint32_t>(code) << 16 | lo);
}

// Word 0 of the element's property block; nullptr when it has none or it is unusable.
int32_t* prop_block(const ELEM_REF& e, int32_t*& rec) {
  rec = nullptr;
  int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || ((static_cast<uint32_t>(h[EH_TYPE]) >> 30) & 1u) == 0) return nullptr;
  const int32_t off = h[EH_ID];
  if (off < 1 || off >= rec[MR_DATAEND]) return nullptr;
  int32_t* b = md_datw(rec, off);
  // The sum is taken in 64 bits, so a huge length word cannot wrap past the test.
  if (b[PB_LEN] < PB_FIRST || static_cast<int64_t>(off) + b[PB_LEN] > rec[MR_DATAEND])
    return nullptr;
  return b;
}

// Used entries of the element's back-reference block, up to its last non-zero one.
int32_t used_backrefs(const ELEM_REF& e) {
  int32_t* rec = nullptr;
  const int32_t* h = el_hdrw(e, &rec);
  if (h == nullptr || h[EH_BREF] < 1 || h[EH_BREF] >= rec[MR_DATAEND]) return 0;
  const int32_t* b = md_datw(rec, h[EH_BREF]);
  if (b[0] < 2 || static_cast<int64_t>(h[EH_BREF]) + b[0] > rec[MR_DATAEND]) return 0;
  // Entries start at word 2, and gaps count: a block of 6 words with entries 9, 0, 4, 0 gives 3.
  int32_t n = 0;
  for (int32_t k = 2; k < b[0]; ++k)
    if (b[k] != 0) n = k - 1;
  return n;
}

}  // namespace

// Creates the record with room for one leading word and the value words, then fills it. Kind 1 is
// text, and kind 0 or a null value leaves the value words zero. Another kind copies whole words,
// so value must be readable up to the next multiple of 4 bytes: 8 bytes for a length of 5.
void pa_elemref(const int32_t* rtype, const int32_t& code, const int32_t& kind,
                const int32_t& length, const void* value, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  int32_t pair[2] = {0, 0};
  if (!relation_type(rtype, pair)) {
    status = 1;
    return;
  }
  const int32_t nv = value_words(length);
  const int32_t w = nv + 1;
  if (pair[0] < 10001) {
    int32_t header = 0;
    el_createw(0, pair, w, nullptr, header, elem, status);
  } else {
    const int32_t desc[8] = {pair[0], pair[1], 1, 0, 0, 0, 0, 0};
    int32_t number = 0;
    el_mkrec(11, desc, 1, w, nullptr, number, elem, status);
  }
  if (status != 0) return;
  const int32_t w1 = first_word(code, kind, length);
  el_putwords(elem, 1, 0, &w1);
  if (nv <= 0) return;
  std::vector<int32_t> words(static_cast<std::size_t>(nv), 0);
  if (kind == 1 && value != nullptr) {
    // The text up to its 0 unit, as many units as the value words hold; the words are
    // zero already, so an odd count is followed by a zero unit.
    const auto* t = static_cast<const TEXT16*>(value);
    int32_t n = 0;
    tx_len(t, n);
    if (n > 2 * nv) n = 2 * nv;
    std::memcpy(words.data(), t, 2u * static_cast<std::size_t>(n));
  } else if (kind != 0 && value != nullptr) {
    std::memcpy(words.data(), value, 4u * static_cast<std::size_t>(nv));
  }
  el_putwords(elem, nv, 1, words.data());
}

// The reverse of pa_elemref. The results stay untouched when elem is no relation record, so
// callers preset them. words needs PA_RELMAXWORDS + 1 entries, as a text that fills its last word
// gets a zero word after it.
void pa_elemget(const ELEM_REF& elem, int32_t& code, int32_t& kind, int32_t* words,
                int32_t& length, int32_t& backrefs) {
  if (elem.off <= 0 || el_hdrc(elem) == nullptr) return;
  const int32_t arg[2] = {elem.hdl, elem.off};
  int32_t pair[2] = {0, 0}, bits = 0;
  el_relbits(0, arg, pair, bits);
  if ((bits & 4) == 0) return;
  const int32_t dl = el_datlen(elem);
  int32_t w1 = 0;
  if (dl >= 1) el_getwords(elem, 1, 0, &w1);
  code = static_cast<int16_t>(static_cast<uint32_t>(w1) >> 16);
  const int32_t lo = static_cast<int32_t>(static_cast<uint32_t>(w1) & 0xFFFFu);
  kind = lo / 256;
  int32_t last = (lo - 256 * kind) % 4;
  if (last == 0) last = 4;
  int32_t n = dl - 1;
  if (n < 0) n = 0;
  if (n > PA_RELMAXWORDS) n = PA_RELMAXWORDS;
  // Two value words with 2 bytes used in the last give 4 * 2 - 4 + 2 = 6. Without value words the
  // sum is 0 or below and ends as 0.
  length = 4 * n - 4 + last;
  if (length < 0) length = 0;
  words[0] = 0;
  if (length > 0) {
    el_getwords(elem, n, 1, words);
    if (kind == 1) {
      TEXT16 pair16[2];
      std::memcpy(pair16, &words[n - 1], sizeof pair16);
      // A zero last unit means that the last word holds at most one unit: a text of three units
      // reads as 6 bytes, whatever the stored count says.
      if (pair16[1].is_end())
        length = 4 * (n - 1) + 2;
      else
        words[n] = 0;
    }
  }
  backrefs = used_backrefs(elem);
}

void pa_chainwalk(const int32_t* rtype, const int32_t& code, const int32_t& kind,
                  const void* value, const int32_t& length, ELEM_REF& found) {
  int32_t pair[2] = {0, 0};
  if (!relation_type(rtype, pair)) return;
  // Offset 0 with the current handle means not found; it also stands when the context push fails,
  // as the loop then does not run.
  found = ELEM_REF{md_curhdl(), 0};
  const int32_t kinds[2] = {5, 0};
  const int32_t depth = ctx_stack.top;
  int32_t st = 0;
  ctx_push(pair[0] < 10000 ? 0 : 256, kinds, -65535, 0, -99, st);
  const int32_t nv = value_words(length);
  std::vector<int32_t> want(static_cast<std::size_t>(nv > 0 ? nv : 1), 0);
  if (nv > 0 && value != nullptr) std::memcpy(want.data(), value, 4u * static_cast<std::size_t>(nv));
  int32_t words[PA_RELMAXWORDS + 1];
  ELEM_REF p{0, 0}, n{0, 0};
  while (st == 0) {
    el_nexttype(pair[0], pair[1], p, n);
    if (n.off == 0) break;
    // Word 1 holds the code and the kind: only a record that has both is read whole.
    int32_t w1 = 0;
    if (el_datlen(n) >= 1) el_getwords(n, 1, 0, &w1);
    const uint32_t lo = static_cast<uint32_t>(w1) & 0xFFFFu;
    if (static_cast<int16_t>(static_cast<uint32_t>(w1) >> 16) != code ||
        static_cast<int32_t>(lo / 256u) != kind) {
      p = n;
      continue;
    }
    // pa_elemget leaves these as they are for a record it refuses; kind -1 then cannot match,
    // since the wanted kind has just equalled a value that is never negative.
    int32_t c = 0, k = -1, len = -1, br = 0;
    pa_elemget(n, c, k, words, len, br);
    // Whole words are compared, the bytes past length included. The test of nv must come before
    // memcmp, because pa_elemget reads no more than PA_RELMAXWORDS value words.
    if (c == code && k == kind && len == length && nv <= PA_RELMAXWORDS &&
        (nv == 0 || std::memcmp(words, want.data(), 4u * static_cast<std::size_t>(nv)) == 0)) {
      found = n;
      break;
    }
    p = n;
  }
  ctx_popto(depth, st);
}

// The value is kept in the sub-record's header, beside its form, and not in its data; -1 means
// that the look-up failed.
int32_t el_prop120(const ELEM_REF& elem) {
  int32_t form = 0, count = 0, fsub = 0, st = 0;
  el_findsub(elem, 120, -1, form, count, fsub, st);
  return st == 0 ? fsub : -1;
}

void el_setprop120(const int32_t& value, const ELEM_REF& elem, int32_t& status) {
  int32_t* rec = nullptr;
  int32_t* b = prop_block(elem, rec);
  int32_t form = 0, count = 0, fsub = 0;
  const int32_t pos = b != nullptr ? el_subfind(b, 120, -1, form, count, fsub) : 0;
  if (pos == 0) {
    status = 1;
    return;
  }
  // The upper half takes the value, cut to 16 bits, and the lower half keeps the form: value 5
  // with form 3 gives 327683.
  b[pos + 1] = static_cast<int32_t>(static_cast<uint32_t>(value) << 16 |
                                    (static_cast<uint32_t>(form) & 0xFFFFu));
  md_markrec(rec);
  status = 0;
}

void el_chkcomp(const int32_t& subtype, const int32_t& n, const ELEM_REF* refs, ELEM_REF& elem,
                int32_t& status) {
  elem = ELEM_REF{0, 0};
  // The references must share one model record, compared by address and not by handle. This is
  // tested before anything is created, so status 702 leaves nothing to delete.
  for (int32_t i = 1; i < n; ++i)
    if (md_recaddr(refs[i].hdl) != md_recaddr(refs[0].hdl)) {
      status = 702;
      return;
    }
  int32_t rec = 0;
  ELEM_REF e{0, 0};
  mf_upg_txt(3500, subtype, 2, rec, e, status);
  if (status != 0) return;
  el_setw2bit(e, 1, 2, status);
  const int32_t zero = 0;
  if (status == 0) el_putsub(e, 120, 1, 3, 1, &zero, status);
  if (status == 0 && n > 0) el_linkvset(3, 1, e, n, -1, refs, status);
  // A step that fails skips those after it. The unfinished element is deleted under its own
  // status, so the caller gets the first failure and elem (0, 0).
  if (status != 0) {
    int32_t st = 0;
    el_delete(e, st);
    return;
  }
  elem = e;
}

void el_mk14000(const int32_t& mode, ELEM_REF& elem, const ELEM_REF& target, const double* values,
                int32_t& status) {
  double v[16];
  // Slot 0 holds no real: its 8 bytes are two words, the target's offset and 0. The target's
  // handle is not stored, and the caller's 15 values follow in slots 1 to 15.
  const int32_t w[2] = {target.off, 0};
  std::memcpy(&v[0], w, sizeof v[0]);
  for (int32_t i = 0; i < 15; ++i) v[i + 1] = values[i];
  if (mode == 1 || mode == -1) {
    el_putpts(elem, 16, 0, v);
    status = 0;
    return;
  }
  if (mode != 2 && mode != -2) {
    status = 102;
    return;
  }
  const int32_t desc[8] = {14000, 0, 1, 0, 0, 0, 0, 0};
  int32_t number = 0;
  el_mkrec(mode == 2 ? 1 : -1, desc, 2, 16, v, number, elem, status);
  if (status == 0) el_shiftval(elem, 1);
}

void el_mk14010(const int32_t& mode, const int32_t& key, const char* group, const char* subgroup,
                const char* name, const double* place, ELEM_REF& elem, int32_t& status) {
  elem = ELEM_REF{0, 0};
  // The names come from model content and name a model to be loaded.
  if (!pa_modelnameok(group, subgroup, name)) {
    status = 201;
    return;
  }
  const int32_t h = md_curhdl();
  int32_t entry = 0;
  pa_extentry(h, group, subgroup, name, key, 0, entry, status);
  if (status != 0) return;
  pa_symcomplete(h, entry, false);
  double v[16] = {};
  for (int32_t i = 0; i < 15; ++i) v[i + 1] = place[i];
  const int32_t desc[8] = {14010, 0, 1, 0, 0, 0, 0, 0};
  int32_t number = 0;
  ELEM_REF e{0, 0};
  el_mkrec(mode, desc, 2, 16, v, number, e, status);
  if (status != 0) return;
  el_putints(e, 1, 0, &entry);
  el_unreftarget(e, 1);
  // elem is handed out before the definition is looked up, so a non-zero status from here on still
  // comes with a created element: 1 when the definition has sub-type 2.
  elem = e;
  ELEM_REF def{0, 0};
  mf_symdef(e, def, status);
  if (status == 0 && def.off != 0 && el_getsubtype(def) == 2) status = 1;
}

void el_symfind(const int32_t& mode, const int32_t& key, const char* group, const char* subgroup,
                const char* name, const double* place, ELEM_REF& elem, int32_t& status) {
  el_mk14010(mode, key, group, subgroup, name, place, elem, status);
}

void el_get14010(const ELEM_REF& elem, int32_t& key, char* group, char* subgroup, char* name,
                 double* place, int32_t& status) {
  int32_t t = 0, s = 0;
  if (elem.off > 0 && el_hdrc(elem) != nullptr) el_gettypes(elem, t, s);
  // The type stays 0 for an unusable reference, so this one test catches it too; the results are
  // then untouched.
  if (t != 14010) {
    status = 12;
    return;
  }
  // Reading starts at slot 1, as el_mk14010 keeps the entry number in slot 0. place is filled even
  // when the names cannot be read afterwards.
  el_getpts(elem, 15, 1, place);
  pa_refnames(elem, key, group, subgroup, name, status);
}
