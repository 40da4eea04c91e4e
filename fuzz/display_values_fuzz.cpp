// Fuzz target of the display routines over element values from the input: an element of the
// type the first byte chooses, its value words and (for raster elements) its pixels from the
// rest, loaded and drawn. Every run must end without a fault and leave nothing behind.
//   type 2050: subtype (byte 1), value words 0 to 6, then pixel or compressed words;
//   type 1002: the nine fixed words of a text, then its 16-bit units;
//   type 12: subtype 1-7 (byte 1), then value words (for subtypes 2, 5, 6 and 7 the same
//   words are also the second block of segment records); drawn in actions 0 and 4.
//   type 2010: value words (packed word 3, loop headers from value 11); actions 0 and 4.
//   types 2011 and 2012 (first byte 0xF0 or above, its low bit choosing): byte 1 the fill
//   element's share of the words and its precision, then the words of a fill element and
//   of the hatch or pattern part; drawn in action 0.
//   type 2004: value words of a grid, read and its points computed about a fixed view;
//   type 2000: value words of a placement record (byte 1 bit 0: double precision), drawn
//   and erased.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "annotation/txtattr.h"
#include "base/arena.h"
#include "base/blkall.h"
#include "display/dpcollect.h"
#include "display/dspstat.h"
#include "display/elements/dpconic.h"
#include "display/elements/dpgrid.h"
#include "display/elements/dpplace.h"
#include "display/fills/dpfill.h"
#include "display/fills/dphatch.h"
#include "display/fills/dppattern.h"
#include "display/raster/dpras2050.h"
#include "display/raster/dpraster.h"
#include "display/text/dptextdrw.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "model/model.h"
#include "phigs/phigs.h"
#include "raster/rasreg.h"
#include "tasks/edgrid.h"
#include "textlib/textlib.h"

namespace {

constexpr int32_t kSlot = 1;
constexpr std::size_t kMaxWords = 1 << 14;

void start() {
  arena_reset_for_tests();
  blkall();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  textlib_set_logging(false);
  int32_t len = 0, mem = 0;
  copph(&len, "", &mem);
}

constexpr int32_t kStr = 4711;

// A fresh model with one element of `type` and `nvals` value words.
ELEM_REF new_element(int32_t type, int32_t sub, int32_t nvals) {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF ref{0, 0};
  int32_t st = 0;
  md_allocrec(kSlot, sizes, ref, st);
  if (st != 0) return ELEM_REF{0, 0};
  md_select(kSlot);
  el_reserve(kSlot, EL_HDRWORDS, nvals + 2, st);
  if (st != 0) return ELEM_REF{kSlot, 0};
  int32_t* rec = md_recptr(kSlot);
  const int32_t off = rec[MR_ELEMEND];
  rec[MR_ELEMEND] += EL_HDRWORDS;
  rec[MR_FREE] = rec[MR_ELEMEND];
  int32_t* hd = el_hdrp(rec, off);
  std::memset(hd, 0, 4 * EL_HDRWORDS);
  hd[EH_TYPE] = static_cast<int32_t>((static_cast<uint32_t>(type) & 0xFFFFu) |
                                     ((static_cast<uint32_t>(sub) & 255u) << 16) | (1u << 24));
  ELEM_REF e{kSlot, off};
  int32_t out = 0;
  el_blkaddr(1, e, 0, nvals, out, st);
  if (st != 0) return ELEM_REF{kSlot, 0};
  el_hdrw(e)[EH_DATA] = out;
  return e;
}

void raster(const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const int32_t subs[4] = {0, 3, 4, 127};
  const int32_t sub = subs[data[1] & 3];
  data += 2;
  size -= 2;
  const std::size_t nvals = std::min(size / 4, kMaxWords);
  ELEM_REF e = new_element(2050, sub, static_cast<int32_t>(nvals));
  if (e.off == 0) return;
  int32_t* v = el_datablk(e) + 2;
  if (nvals > 0) std::memcpy(v, data, 4 * nvals);
  // Images that load are drawn; keep the drawing work and the bitmap bounded (at most 16 bit
  // planes: a small element may claim thousands, and their bitmap then takes gigabytes).
  if (nvals >= 7) {
    v[2] = v[2] % 600;
    v[3] = v[3] % 3000;
    const uint32_t coding = static_cast<uint32_t>(v[4]);
    v[4] = static_cast<int32_t>((((coding >> 16) % 16) << 16) | (coding & 0xFFFFu));
  }
  int32_t bm = 0, st = 0;
  dp_rasload(e, bm, st);
  if (st == 0 && bm != 0 && ras_refkind(e, bm) != RAS_REF_BITMAP) std::abort();
  int32_t drawn = 0;
  dp_drw2050(e, nullptr, el_getsubtype(e), drawn, 0);
  dp_drw2050(e, nullptr, el_getsubtype(e), drawn, 1);
  el_delimage(e);
  dp_rasregfree();
  if (ras_refcount() != 0) std::abort();
  md_free(kSlot, st);
}

// Text elements (type 1002): the nine fixed words unpacked as txt_getattr does, the rest
// as the text, through the kernel's draw and box modes.
void fuzz_text_elements(const uint8_t* data, size_t size) {
  constexpr size_t kFixed = 9;
  if (size < 4 * kFixed) return;
  int32_t v[kFixed];
  std::memcpy(v, data, sizeof v);
  int32_t angle = 0, viewdep = 0, f1 = 0, f2 = 0, just = 0, ha = 0, va = 0;
  txt_unpkattr(1, v[1], angle, viewdep, f1, f2, just, ha, va);
  int32_t slant = 0, lastbyte = 0, font = 0;
  txt_unpkfont(1, v[5], slant, lastbyte, font);
  const int32_t metrics[5] = {v[0], v[4], v[6], v[7], v[8]};
  const int32_t attrs[9] = {angle, viewdep, font, f1 + 2 * f2, just, ha, va, slant, lastbyte};
  const size_t nb = (size - 4 * kFixed) / 2 * 2;
  std::vector<TEXT16> text(nb / 2 + 1, TX_END);
  if (nb > 0) std::memcpy(text.data(), data + 4 * kFixed, nb);
  const int32_t bytes = static_cast<int32_t>(nb);
  float box[8];
  int32_t drawn = 0;
  dp_textdraw(4, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, box, drawn);
  dp_textdraw(1, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, nullptr, drawn);
  dp_textdraw(3, 0.0f, 0.0f, text.data(), bytes, metrics, attrs, 0.0001f, nullptr, drawn);
}

// An element of type 12 or 2010 whose value words come from the input, drawn into an open
// structure (action 0) and into the point collector (action 4).
void geometry(int32_t type, const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const int32_t sub = type == 12 ? 1 + data[1] % 7 : 0;
  data += 2;
  size -= 2;
  const std::size_t nvals = std::min(size / 4, kMaxWords);
  ELEM_REF e = new_element(type, sub, static_cast<int32_t>(nvals));
  if (e.off == 0) return;
  int32_t* v = el_datablk(e) + 2;
  if (nvals > 0) std::memcpy(v, data, 4 * nvals);
  DSPSTAT& d = dspstat;
  d.chord_tol = 0.001f;
  d.view_scale = 1.0f;
  d.sym_scale = 1.0;
  phstat.wkid = 1;
  gi_opnst(kStr);
  int32_t* blk = el_datablk(e) + 1;
  for (int32_t action : {0, 4}) {
    dp_collreset();
    int32_t drawn = 0;
    if (type == 2010)
      dp_drwfill(e, blk, drawn, action, 0);
    else if (sub == 3)
      dp_drwcon3(e, blk, drawn, action, 0);
    else if (sub == 1 || sub == 4)
      dp_drwcon1(e, blk, drawn, action, 0);
    else
      dp_drwcon2(e, blk, blk, drawn, action, 0);
  }
  dp_collreset();
  gi_clsst();
  gi_pemst(kStr);
  int32_t st = 0;
  md_free(kSlot, st);
}

// A hatch part (2011) or pattern part (2012) beside a fill element, both of words from the
// input. The sizes are kept small so that each run's drawing work stays bounded.
void fill_part(int32_t type, const uint8_t* data, std::size_t size) {
  if (size < 1) return;
  const int32_t filldbl = data[0] >> 7;
  const std::size_t words = (size - 1) / 4;
  const std::size_t fillw = std::min<std::size_t>(words * (data[0] & 127) / 128, 64);
  const std::size_t partw = std::min<std::size_t>(words - fillw, type == 2012 ? 150 : 512);
  data += 1;
  ELEM_REF f = new_element(2010, 0, static_cast<int32_t>(fillw));
  if (f.off == 0) return;
  if (fillw > 0) std::memcpy(el_datablk(f) + 2, data, 4 * fillw);
  // The part goes into the same model, after the fill element.
  int32_t st = 0;
  el_reserve(kSlot, EL_HDRWORDS, static_cast<int32_t>(partw) + 2, st);
  if (st == 0) {
    int32_t* rec = md_recptr(kSlot);
    const int32_t off = rec[MR_ELEMEND];
    rec[MR_ELEMEND] += EL_HDRWORDS;
    rec[MR_FREE] = rec[MR_ELEMEND];
    int32_t* hd = el_hdrp(rec, off);
    std::memset(hd, 0, 4 * EL_HDRWORDS);
    hd[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(type) | (1u << 24));
    const ELEM_REF p{kSlot, off};
    int32_t out = 0;
    el_blkaddr(1, p, 0, static_cast<int32_t>(partw), out, st);
    if (st == 0) {
      el_hdrw(p)[EH_DATA] = out;
      if (partw > 0) std::memcpy(el_datablk(p) + 2, data + 4 * fillw, 4 * partw);
      dspstat.chord_tol = 0.001f;
      phstat.wkid = 1;
      gi_opnst(kStr);
      int32_t drawn = 0;
      if (type == 2011)
        dp_drw2011(p, el_datablk(p) + 1, drawn, 0, 0);
      else
        dp_drw2012(p, 1, el_datablk(p) + 1, el_datablk(f) + 1, drawn, 0, 0, filldbl);
      gi_clsst();
      gi_pemst(kStr);
    }
  }
  md_free(kSlot, st);
}

// A grid (type 2004) or placement record (type 2000) whose value words come from the input.
void grid_or_place(int32_t type, const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const bool dbl = type == 2000 && (data[1] & 1) != 0;
  data += 2;
  size -= 2;
  const std::size_t nvals = std::min(size / 4, kMaxWords);
  ELEM_REF e = new_element(type, 0, static_cast<int32_t>(nvals));
  if (e.off == 0) return;
  int32_t* v = el_datablk(e) + 2;
  if (nvals > 0) std::memcpy(v, data, 4 * nvals);
  int32_t* blk = el_datablk(e) + 1;
  int32_t drawn = 0;
  if (type == 2004) {
    int32_t info[9], st = 0;
    double origin[2], xs[ED_GRIDMAX], ys[ED_GRIDMAX];
    ed_rdmarker(0, e, info, origin, xs, ys, st);
    if (st == 0) {
      // The corners of a view about the origin, to grid numbers and back.
      for (int32_t c = 0; c < 4; ++c) {
        double p[2] = {(c & 1) != 0 ? 50.0 : -50.0, (c & 2) != 0 ? 40.0 : -40.0};
        int32_t num[2] = {0, 0};
        ed_snapmark(1, p, num, origin, xs, ys, info[3], info[4]);
        ed_snapmark(2, p, num, origin, xs, ys, info[3], info[4]);
      }
    }
    gi_opnst(kStr);
    dp_drw2004(blk, drawn, 0, 0);
    gi_clsst();
  } else {
    if (dbl && nvals > 0) {
      int32_t* h = el_hdrw(e);
      h[EH_TYPE] = static_cast<int32_t>(static_cast<uint32_t>(h[EH_TYPE]) | (1u << 31));
    }
    // A block shorter than the record's values is refused by the routine itself.
    dp_drw2000(blk, drawn, 0, dbl ? 1 : 0);
    dp_drw2000(blk, drawn, 1, dbl ? 1 : 0);
  }
  gi_pemst(kStr);
  int32_t st = 0;
  md_free(kSlot, st);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    start();
    started = true;
  }
  if (size < 1) return 0;
  dp_rasstart();
  textlib_reset();
  textlib_set_logging(false);
  const std::size_t before = arena_stats().in_use;
  switch (data[0] >= 0xF0 ? 6 + (data[0] & 1) : data[0] % 6) {
    case 0:
      raster(data, size);
      break;
    case 1:
      fuzz_text_elements(data + 1, size - 1);
      break;
    case 2:
      geometry(12, data, size);
      break;
    case 3:
      geometry(2010, data, size);
      break;
    case 4:
      grid_or_place(2004, data, size);
      break;
    case 5:
      grid_or_place(2000, data, size);
      break;
    case 6:
      fill_part(2011, data + 1, size - 1);
      break;
    case 7:
      fill_part(2012, data + 1, size - 1);
      break;
  }
  if (arena_stats().in_use != before) std::abort();  // nothing left behind
  return 0;
}
