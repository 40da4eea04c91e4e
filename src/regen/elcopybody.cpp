/*
 * Builds the copy of one element in the model that is current on entry, choosing the method by the
 * source's type number. Some kinds are rebuilt through their own constructors; others get a raw
 * header and data block, which a later step links into the current view. The new element is held
 * in one variable through all steps, and the text-record and property steps run only while the
 * status is still 0. A single exit deletes the element again on status -1, -3 or 401. Branches
 * that open something from another model select the destination again before they create anything.
 */
#include "regen/elcopybody.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/attr.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/eltype.h"
#include "model/geom.h"
#include "model/mdrec.h"
#include "model/member.h"
#include "model/names.h"
#include "model/propblk.h"
#include "model/usecount.h"
#include "model/vsrel.h"
#include "model/weight.h"
#include "modelfile/copy/mfdvrec.h"
#include "modelfile/mfnames.h"
#include "modelfile/copy/mfrelink.h"
#include "modelfile/mfstore.h"
#include "modelfile/symbols/mfsymmerge.h"
#include "modelfile/upgrade/mfupgw.h"
#include "regen/afrec.h"
#include "regen/elcopy.h"
#include "regen/elcopyhelp.h"
#include "regen/mcrename.h"
#include "regen/paname.h"
#include "regen/pasym.h"
#include "regen/rasxform.h"
#include "tavrin.h"
#include "ui/text16.h"
#include "ui/txcopy.h"

namespace {

// Names of notes are short; this bounds the renaming of a copied note (each try takes the
// next number of the view's counter).
constexpr int32_t kRenameTries = 10000;

// Compares record addresses, not handles, so two handles that lead to the same model record count
// as one model.
bool same_model(int32_t a, int32_t b) {
  return md_recaddr(a) == md_recaddr(b);
}

// Reduces a 16-bit name to plain characters for mc_rename: units from 0x80 up become '?', and
// trailing blanks go. "A1  " gives "A1". The result can be lossy, so it does not serve to tell two
// names apart.
std::string native(const TEXT16* t) {
  std::string s;
  for (int32_t i = 0; i < EL_NAME16MAX && !t[i].is_end(); ++i) {
    const uint16_t u = t[i].value();
    s.push_back(u < 0x80 ? static_cast<char>(u) : '?');
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The sixth data word of a view or symbol reference: the record it designates.
int32_t view_word(const ELEM_REF& e) {
  // A block of fewer than six values gives 0, which el_copybody takes as "designates nothing" and
  // sends to the raw branch.
  int32_t w = 0;
  if (el_datlen(e) >= 6) el_getints(e, 1, 5, &w);
  return w;
}

// Transfers bit 14 alone; the other attribute bits of dst stay as its builder set them. A dst
// without a header is left alone, while src must be live because its word is read without a check.
void copy_bit14(const ELEM_REF& src, const ELEM_REF& dst) {
  if (dst.off == 0 || el_hdrc(dst) == nullptr) return;
  const uint32_t b = el_hw(src, EH_ATTR) & (1u << 14);
  int32_t* h = el_hdrw(dst);
  h[EH_ATTR] = static_cast<int32_t>((static_cast<uint32_t>(h[EH_ATTR]) & ~(1u << 14)) | b);
}

// Room for n items, zero-filled: on the stack for the value blocks of the usual elements
// (a copy is made for every element, so the common case allocates nothing), on the heap
// beyond.
template <typename T>
class Scratch {
 public:
  // 64 items still fit the inline array, 65 go to the heap. Only the first n inline items are
  // cleared, so nothing past n may be read.
  explicit Scratch(std::size_t n) : n_(n) {
    if (n > kInline)
      heap_.assign(n, T{});
    else
      std::fill_n(inline_, n, T{});
  }
  T* data() { return n_ > kInline ? heap_.data() : inline_; }

 private:
  static constexpr std::size_t kInline = 64;
  std::size_t n_;
  T inline_[kInline];
  std::vector<T> heap_;
};

// An element's model record, data block and precision, found once.
struct Held {
  int32_t* rec = nullptr;
  int32_t* blk = nullptr;  // word 0 of the data block; nullptr when there is none
  int32_t words = 0;       // value words of the block
  int32_t dbl = 0;
  // The pointers are taken once and never refreshed, so an instance must not be used across
  // anything that could move blocks in the model.
  explicit Held(const ELEM_REF& e) : rec(md_recptr(e.hdl)) {
    if (rec == nullptr || e.off <= 0) return;
    const int32_t* h = el_hdrp(rec, e.off);
    // The top bit of the type word marks double precision; the unsigned shift makes it 0 or 1
    // rather than -1.
    dbl = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) >> 31);
    if (h[EH_DATA] == 0) return;
    blk = md_datw(rec, h[EH_DATA]);
    // Word 0 counts itself and the word after it: a length of 8 leaves 6 value words.
    words = blk[0] - 2;
  }
};

// The values of src (in its precision) into dst (in dst's precision): the first `ints`
// values are integers, copied unchanged (the word of a single-precision value, the first
// word of a double-precision one), then n values converted. Of one precision the blocks'
// words are copied as they are.
void convert_values(const ELEM_REF& src, const ELEM_REF& dst, int32_t ints, int32_t n) {
  const Held sh(src), dh(dst);
  const int32_t sd = sh.dbl, dd = dh.dbl;
  const int32_t sw = sh.words, dw = dh.words;
  const int32_t sper = sd != 0 ? 2 : 1, dper = dd != 0 ? 2 : 1;
  if (sd == dd) {
    // One precision: the words go from block to block as they are, and the rest of the
    // copy's block is cleared, as a write of the whole block from a cleared buffer leaves it.
    if (dw <= 0) return;
    // The shorter block sets the limit. With 12 source words and 8 copy words, both double, vals
    // is 4; ints = 1 and n = 5 then give (1 + 3) * 2 = 8 words.
    const int32_t vals = std::min(sw > 0 ? sw / sper : 0, dw / dper);
    const int32_t k = std::clamp(ints, 0, vals);
    const int32_t words = (k + std::clamp(n, 0, vals - k)) * sper;
    if (words > 0) std::memcpy(dh.blk + 2, sh.blk + 2, 4u * static_cast<std::size_t>(words));
    std::fill(dh.blk + 2 + words, dh.blk + 2 + dw, 0);
    // The block was written through a raw pointer, so the change has to be recorded here; the
    // converting path below writes through el_putwords instead.
    md_markrec(dh.rec);
    return;
  }
  Scratch<int32_t> in_buf(static_cast<std::size_t>(sw > 0 ? sw : 0) + 2);
  Scratch<int32_t> out_buf(static_cast<std::size_t>(dw > 0 ? dw : 0) + 2);
  int32_t* in = in_buf.data();
  int32_t* out = out_buf.data();
  if (sw > 0) el_getwords(src, sw, 0, in);
  // Bounded by both blocks.
  const int32_t svals = sw > 0 ? sw / sper : 0, dvals = dw > 0 ? dw / dper : 0;
  ints = std::clamp(ints, 0, std::min(svals, dvals));
  n = std::clamp(n, 0, std::min(svals, dvals) - ints);
  // An integer sits in the first word of its value's slot. From double to single with ints = 1,
  // in[0] goes to out[0], and the values to convert start at in + 2 and out + 1.
  for (int32_t k = 0; k < ints; ++k) out[k * dper] = in[k * sper];
  if (n > 0) {
    // Doubles pass through buffers of their own by memcpy, because the int32_t buffers need not be
    // aligned for double and may not be read as such.
    Scratch<double> sdv(static_cast<std::size_t>(n)), ddv(static_cast<std::size_t>(n));
    int32_t* sv = in + ints * sper;
    int32_t* dv = out + ints * dper;
    if (sd != 0) std::memcpy(sdv.data(), sv, 8u * static_cast<std::size_t>(n));
    // Bit 1 says the source is double, bit 2 that the copy is. As the precisions differ here, the
    // value is 1 for double to single and 2 for single to double.
    const int32_t flags = (sd != 0 ? 1 : 0) | (dd != 0 ? 2 : 0);
    el_cvtprec(flags, n, sdv.data(), sv, ddv.data(), dv);
    if (dd != 0) std::memcpy(dv, ddv.data(), 8u * static_cast<std::size_t>(n));
  }
  // Writes the whole block from the cleared buffer, so values past the converted ones become 0.
  if (dw > 0) el_putwords(dst, dw, 0, out);
}

// The note branch: the text, its view when missing, its name and the macro sources of the
// copied elements related to its view.
void copy_note(const int32_t& desc, const ELEM_REF& src, ELEM_REF& made, int32_t& status) {
  const int32_t flag = desc & RG_CPTEMP;
  txt_copyref(flag, src, made, status);
  // On 401 the source's view is opened against the current view and the copy is tried once more. A
  // second 401 is left for el_copybody, which then reports the failure.
  if (status == 401) {
    int32_t vk = 0, view[2] = {0, 0}, st = 0;
    getvdt(&vk, view);
    mf_openpv(ELEM_REF{src.hdl, el_getlink(src)}, ELEM_REF{view[0], view[1]}, st);
    made = ELEM_REF{md_curhdl(), 0};
    txt_copyref(flag, src, made, status);
  }
  if (status != 0 || made.off == 0) return;
  TEXT16 old[EL_NAME16MAX + 1] = {}, neu[EL_NAME16MAX + 1] = {};
  int32_t st = 0;
  el_getname16(src, old, st);
  // A note without a readable name needs no renaming; its copy stands with status 0.
  if (st != 0 || old[0].is_end()) return;
  for (int32_t i = 0; i <= EL_NAME16MAX; ++i) neu[i] = old[i];
  ELEM_REF found{0, 0};
  el_findname16(neu, found, st);
  // 201 means that no element has the name yet, so the copy can take over the source's name and
  // nothing that mentions it has to change.
  if (st == 201) {
    el_setname16(made, neu, status);
    return;
  }
  int32_t code = 0, sub = 0;
  mf_dvrec1(3, src, made, code, sub, st);
  bool renamed = false;
  // 11 starts the loop and also repeats it: as long as pa_renamenote answers 11, the next name is
  // tried. Any other status, 0 included, ends the search.
  status = 11;
  for (int32_t k = 0; k < kRenameTries && status == 11; ++k) {
    TEXT16 next[EL_NAME16MAX + 1] = {};
    pa_nextname(1, next, st);
    if (st != 0) {
      status = st;
      break;
    }
    // A counter that cannot be raised gives the same name again: that name is in use.
    if (renamed && tx_cmp(next, neu) == 0) break;
    for (int32_t i = 0; i <= EL_NAME16MAX; ++i) neu[i] = next[i];
    renamed = true;
    pa_renamenote(made, neu, status);
  }
  // The macro sources are rewritten only when the copy really received another name than its
  // source.
  if (status != 0 || !renamed) return;
  const std::string on = native(old), nn = native(neu);
  const ELEM_REF view{src.hdl, el_getlink(src)};
  const int32_t kinds[2] = {24, 0};
  ELEM_REF cur{view.hdl, 0};
  const int32_t* rec = md_recptr(view.hdl);
  // Number of header slots in the model plus one: no real walk is longer, so a relation ring that
  // closes on itself still ends.
  const int32_t bound = rec != nullptr ? rec[MR_ELEMEND] / EL_HDRWORDS + 1 : 0;
  for (int32_t k = 0; k < bound && view.off != 0; ++k) {
    ELEM_REF next{0, 0};
    if (el_nextrel(0, 0, kinds, -1, view, cur, next) == 0 || next.off == 0) break;
    // The cursor moves on before the tests below, so a related element without a copy or without a
    // name is passed over and not met again.
    cur = next;
    ELEM_REF mapped{0, 0};
    // Looks up the copy of the related element. The rename goes to that copy, so the source's own
    // macros keep the old name.
    mf_vsetfind(next, mapped);
    if (mapped.off == 0) continue;
    TEXT16 mn[EL_NAME16MAX + 1] = {};
    el_getname16(mapped, mn, st);
    if (st != 0 || mn[0].is_end()) continue;
    mc_rename(mn, on.c_str(), nn.c_str());
  }
}

}  // namespace

// The remaining header words stay 0 because they hold offsets and links that mean something only
// for the source. src must have a header; it is not checked.
void rg_rawhdr(const ELEM_REF& src, int32_t* tmpl) {
  const int32_t* h = el_hdrc(src);
  for (int32_t k = 0; k < EL_HDRWORDS; ++k) tmpl[k] = 0;
  tmpl[EH_TYPE] = h[EH_TYPE];
  tmpl[EH_ATTR] = h[EH_ATTR];
  tmpl[EH_COLR] = h[EH_COLR];
}

void el_copybody(const int32_t& desc, const ELEM_REF& src, ELEM_REF& copy, int32_t& status) {
  status = 0;
  const int32_t dst = md_curhdl();
  ELEM_REF made{dst, 0};
  copy = made;
  if (src.off == 0 || !el_reflive(src)) {
    status = 10;
    return;
  }
  int32_t t = 0, s = 0;
  el_gettypes(src, t, s);
  const bool temp = (desc & RG_CPTEMP) != 0;
  int32_t dd = 0;
  // dd, not the source's precision, sizes the converted raw copies: six values take 12 words when
  // it is set and 6 when it is not.
  md_getflag88r(dst, dd);
  int32_t nv = 0;
  el_datcount(2, src, nv);
  if (nv < 0) nv = 0;
  const bool foreign = !same_model(src.hdl, dst);
  // Set by the branches that create a bare element in no view chain; the linking step after the
  // branches runs only for those.
  bool raw = false;

  // The order of the tests matters. Type 1002 must be taken before the general test for types up
  // to 2000, 3009 with subtype 4 before the other 3009, and foreign 2001 and 2002 references
  // before the raw branch that takes the rest of them.
  if (t == 2050) {
    int32_t x = 0;
    ras_copy(temp ? 1 : 0, src, made, x, status);
  } else if (t == 2010) {
    int32_t rec[8] = {};
    double pv[6] = {};
    el_fillgeom(src, rec, pv, status);
    const AF_INFO info = af_info(rec);
    if (status == 0) af_newfill(1, s, info, pv, made, status);
    if (status != -1 && status != -3 && made.off != 0) {
      el_copyattr(rg_copyflag, src, made, status);
      if (status != -1 && status != -3) {
        if (temp) rg_showel(made);
        // Each loop is read whole: a loop longer than the first buffer is read again into
        // one sized from the full count that the first read returns.
        std::vector<double> buf(RG_LOOPFIRST);
        const int32_t loops = info.loops < 0 ? 0 : info.loops;
        for (int32_t k = 1; k <= loops; ++k) {
          int32_t n = 0, flag = 0, st = 0;
          af_getloop(0, src, k, static_cast<int32_t>(buf.size()), buf.data(), n, flag, st);
          if (st != 0) break;
          // A loop of 2500 values does not fit the first 1000, so the buffer grows to 2500 and the
          // loop is read again. The larger buffer then serves the later loops.
          if (n > static_cast<int32_t>(buf.size())) {
            buf.assign(static_cast<std::size_t>(n), 0.0);
            af_getloop(0, src, k, n, buf.data(), n, flag, st);
            if (st != 0) break;
          }
          af_putloop(0, made, k, n, buf.data(), flag, st);
          if (st == -1 || st == -3) {
            status = st;
            break;
          }
        }
      }
    }
  } else if (t == 2002 && foreign && s != 2 && s != 3 && s != 4) {
    // A raw copy would keep the word that designates the target, and that word has a meaning only
    // in the source's model. The instance is therefore built anew from the target's identification
    // and the placement.
    double place[6] = {};
    el_getpts(src, 5, 0, place);
    if (s == 0 || s == 1 || s == 10) {
      int32_t number = 0, word = 0;
      el_reftgtvals(src, number, word);
      md_select(dst);
      el_syminst2(s, number, word, place, made, status);
      if (status == 1) status = 0;
    } else if (s == 20) {
      int32_t word = 0;
      char group[15] = {}, subgroup[15] = {}, name[21] = {};
      el_getmdlref(src, word, group, subgroup, name, place, status);
      if (status == 0) {
        md_select(dst);
        el_syminst(word, group, subgroup, name, place, made, status);
        if (status == 1) status = 0;
        copy_bit14(src, made);
      }
    } else {
      // No builder makes an instance of this kind of reference in another model.
      status = 10;
    }
    // A builder status that still left an element is dropped here. After that, only -1 or -3 from
    // the attribute copy counts as a failure.
    if (status != -1 && status != -3 && status != 10 && made.off != 0) {
      if (temp) rg_showel(made);
      status = 0;
      int32_t st = 0;
      el_copyattr(rg_copyflag, src, made, st);
      if (st == -1 || st == -3) status = st;
    }
  } else if (t == 1002) {
    if (s == 50 || s == 51 || s == 52) {
      ELEM_REF key4{0, 0};
      int32_t st = 0;
      // Refused before anything is created, so there is nothing to delete and copy keeps offset 0.
      el_getviewsub(-34000, 4, src, 1, 0, &key4, st);
      if (st == 0 && key4.off != 0) {
        status = 10;
        return;
      }
      copy_note(desc, src, made, status);
    } else {
      txt_copyref(desc & RG_CPTEMP, src, made, status);
    }
  } else if (t == 2001 && foreign && view_word(src) != 0) {
    const int32_t w = view_word(src);
    ELEM_REF e{0, 0};
    mf_openunits(86, ELEM_REF{src.hdl, w}, dst, e, status);
    // 0 and 11 both leave a usable element in e, here and in the 2005 branch below.
    if (status == 0 || status == 11) {
      status = 0;
      md_select(dst);
      // The current view is saved, the opened one is made current for the update, and the saved
      // one is put back. Without the last step the reference would be created in the wrong view.
      int32_t vk = 0, vd[2] = {0, 0};
      getvdt(&vk, vd);
      md_setauxview(1, e);
      int32_t um = 1;
      update(&um);
      md_setauxview(vk, ELEM_REF{vd[0], vd[1]});
      double place[5] = {};
      el_getpts(src, 5, 0, place);
      // Mode 1 takes the view from e and never looks at the name, so an empty one will do.
      const TEXT16 none[1] = {TX_END};
      el_mkviewref(1, e, none, place, el_getfont(src), made, status);
      if (status == 0 && made.off != 0) el_copyattr(0, src, made, status);
    }
  } else if (t >= 10000 && t <= 19999) {
    int32_t x = 0;
    el_copyext(temp ? -1 : 1, src, x, made, status);
  } else if (t == 2001 || t == 2002 || t == 2005) {
    raw = true;
    int32_t tmpl[EL_HDRWORDS];
    rg_rawhdr(src, tmpl);
    el_createraw(tmpl, nv * (dd != 0 ? 2 : 1), made, status);
    int32_t w = 0;
    el_getints(src, 1, 5, &w);
    ELEM_REF e{0, 0};
    if (status == 0 && t == 2005) {
      mf_openunits(86, ELEM_REF{src.hdl, w}, dst, e, status);
      if (status == 11) status = 0;
      md_select(dst);
      if (status == 0) {
        int32_t st = 0;
        mf_upg_w12(1, ELEM_REF{src.hdl, w}, 8, 0, st);
        // The word read from the source is an offset in the source's model; the copy has to
        // designate the element opened in this one.
        w = e.off;
      }
    }
    if (status == 0) {
      // The precision is set before any value is written, since the writing calls get only the
      // element and must learn the layout from it.
      if (dd != 0) el_setdouble(1, made);
      double v[6] = {};
      el_getpts(src, 5, 0, v);
      // The sixth value is first written as 0.0 and then overlaid with the integer w. In the
      // opposite order the value write would wipe out the designation.
      v[5] = 0.0;
      el_putpts(made, 6, 0, v);
      el_putints(made, 1, 5, &w);
      if (t == 2002)
        el_unreftarget(made, 1);
      else
        el_shiftval(made, 1);
      copy_bit14(src, made);
    }
    if (status == 0 && t == 2005 && e.off != 0) el_linkvset(5, 30, made, 1, 0, &e, status);
  } else if ((t == 3009 && s == 4) || t == 2011 || t == 2012) {
    // These kinds are copied word for word in the source's own length and precision; dd plays no
    // part, unlike in the branch below.
    raw = true;
    int32_t tmpl[EL_HDRWORDS];
    rg_rawhdr(src, tmpl);
    const int32_t nw = el_datlen(src) < 0 ? 0 : el_datlen(src);
    el_createraw(tmpl, nw, made, status);
    if (status == 0 && nw > 0) {
      std::vector<int32_t> w(static_cast<std::size_t>(nw));
      el_getwords(src, nw, 0, w.data());
      std::vector<int32_t> out(static_cast<std::size_t>(nw));
      el_cpyvals(0, nw, w.data(), out.data());
      el_putwords(made, nw, 0, out.data());
      if (el_isdouble(src) != 0) el_setdouble(1, made);
    }
  } else if (t <= 2000 || t == 3009 || t == 3050) {
    raw = true;
    int32_t tmpl[EL_HDRWORDS];
    rg_rawhdr(src, tmpl);
    el_createraw(tmpl, nv * (dd != 0 ? 2 : 1), made, status);
    if (status == 0) {
      if (dd != 0) el_setdouble(1, made);
      el_copyattr(rg_copyflag, src, made, status);
    }
    if (status == 0) {
      if (t == 1 && s == 1) el_setsubtype(0, made);
      if (t == 21 && s == 2) {
        int32_t code = 6, sub = 0, st = 0;
        mf_dvrec1(1, src, made, code, sub, st);
      }
      // The first value of type 21 is an integer and must not go through the conversion. With nv =
      // 5, one word is copied and four values are converted; with nv = 0, the count of -1 is
      // clamped to 0.
      if (t == 21)
        convert_values(src, made, 1, nv - 1);
      else
        convert_values(src, made, 0, nv);
      if (temp && t == 12 && s == 2) {
        ELEM_REF first{0, 0};
        el_getrels(src, 1, 0, &first);
        if (first.off != 0 && el_reflive(first)) {
          int32_t st = 0;
          el_insrels(first, 1, 10000, &made, st);
          if (st == -1 || st == -3) status = st;
        }
      }
    }
  } else {
    status = 10;
    return;
  }

  if (raw && status == 0) {
    int32_t kind = 6;
    if (!temp) {
      int32_t kb = 0;
      mf_kindbit(1, kb);
      if (kb != 0) md_addelsize(made, status);
      int32_t mt = 0, ms = 0;
      // Types are read from the copy, not the source, because a branch may have changed the
      // subtype (type 1, subtype 1 becomes 0), and the chain kind follows from them.
      el_gettypes(made, mt, ms);
      el_reckind(mt, ms, kind);
    }
    if (status == 0) {
      int32_t vk = 0, view[2] = {0, 0}, st = 0;
      getvdt(&vk, view);
      const int32_t link[5] = {view[0], view[1], kind, -1, 0};
      mf_upg_view(1, made, link, st);
      // The copy could not be put into the view, so 401 sends it to the deletion below instead of
      // leaving it outside any chain.
      if (st == 1) status = 401;
    }
  }
  if (status == 0 && made.off != 0 && (desc & RG_CPTEXTLATE) == 0)
    rg_copytext(RG_CPTEXT29, src, made, status);
  if (status == 0 && made.off != 0 && el_hasprop(src) != 0) {
    int32_t code = 0, sub = 0, st = 0;
    mf_dvrec1(3, src, made, code, sub, st);
    if (st == -1 || st == -3) status = st;
  }
  // The deletion reports into its own variable, so the caller sees the status that caused it.
  if (status == -1 || status == -3 || status == 401) {
    if (made.off != 0 && el_reflive(made)) {
      int32_t st = 0;
      el_delete(made, st);
    }
    copy = ELEM_REF{dst, 0};
    return;
  }
  if (status != 10) status = 0;
  copy = made;
}
