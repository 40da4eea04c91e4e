/*
 * Shows raster elements by turning their pixels into a text-library image and running that image
 * into a child structure for the windows that show the element's model. dp_drw2050 drives this,
 * and word 6 of the element keeps the result between calls: first the index of a bitmap array from
 * dp_rasload, then the block of image handles from dp_rasimage or ras_tmpwrite. Once the handles
 * are there, a redraw skips loading and conversion. Bitmap arrays are also listed in a registry,
 * which is freed when a bitmap has become an image.
 */
#include "display/raster/dpras2050.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/arena.h"
#include "base/fileunit.h"
#include "base/memory.h"
#include "base/words.h"
#include "display/dpattr.h"
#include "display/dpdrwlog.h"
#include "display/dpstruct.h"
#include "display/dspstat.h"
#include "display/raster/dpraster.h"
#include "graphics/bd_graphics.h"
#include "graphics/giphigs.h"
#include "graphics/giscreen.h"
#include "graphics/wm.h"
#include "model/delete.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/scopekey.h"
#include "raster/rasreg.h"
#include "raster/rasstate.h"
#include "raster/rastmp.h"
#include "tavrin.h"
#include "textlib/textlib.h"

// The decoder is reached through this pointer so that another can take its place; dp_rasstart puts
// ras_decode back.
void (*dp_rasdecfn)(RASDEC& rec) = ras_decode;

namespace {

constexpr int32_t kRegCap = 100;
constexpr int32_t kRegGrow = 102;
constexpr int32_t kMaxWdo = 25;
// Rows and pixels per row of a raster element that the library and the decoder can take.
constexpr int64_t kMaxSide = 65504;

int32_t g_reg = 0;  // registry of bitmap arrays

// k counts from 1. Word 1 of the registry is its capacity, word 2 the number of entries, and the
// entries start at word 3, hence the two extra words in each allocation.
int32_t* regw(int32_t k) {
  return ut_wordat(ras_arrbase(), g_reg + k - 1);
}

// Enters a bitmap array in the registry, creating or growing it: status 0 or 1.
void reg_add(int32_t bitmap, int32_t& status) {
  status = 0;
  if (g_reg == 0) {
    ut_getarr(0, kRegCap + 2, ras_arrbase(), g_reg, status);
    if (status != 0) return;
    *regw(1) = kRegCap;
    *regw(2) = 0;
  }
  // A full registry moves to a larger array, from 100 entries to 202 the first time. The copy of n
  // + 2 words brings the old capacity along, so word 1 is rewritten once g_reg names the new
  // array. If no array can be had, the old registry stays in use and the bitmap is not entered.
  const int32_t cap = *regw(1), n = *regw(2);
  if (n >= cap) {
    int32_t bigger = 0;
    ut_getarr(0, cap + kRegGrow + 2, ras_arrbase(), bigger, status);
    if (status != 0) return;
    ut_cpywrd(n + 2, regw(1), ut_wordat(ras_arrbase(), bigger));
    ut_freearr(0, ras_arrbase(), g_reg);
    g_reg = bigger;
    *regw(1) = cap + kRegGrow;
  }
  *regw(3 + n) = bitmap;
  *regw(2) = n + 1;
}

// Frees the list only, not the bitmap arrays whose indices it holds.
void reg_free() {
  ut_freearr(0, ras_arrbase(), g_reg);
  g_reg = 0;
}

int32_t fn_call(int32_t fn, void* rec) {
  return static_cast<int32_t>(textlib_call(1, {&fn, rec}));
}

// Word 6 of the element when the raster code made it for this element, else 0.
int32_t trusted6(const ELEM_REF& e) {
  // The block's first word counts two leading words and the values after them, so word 6 exists
  // only from seven values on.
  const int32_t* b = el_datablk(e);
  if (b == nullptr || b[0] - 2 < 7) return 0;
  return ras_refword(e, b[2 + 6]);
}

// Both writes belong together: trusted6 accepts the word, and ras_refkind tells its kind, by what
// ras_refput recorded.
void put6(const ELEM_REF& e, int32_t value, int32_t kind) {
  el_putwords(e, 1, 6, &value);
  ras_refput(e, value, kind);
}

// Child structure executed by the current element of the open structure, 0 when none.
int32_t exec_child() {
  int32_t err = 0, il = 0, rl = 0, ia[4] = {0, 0, 0, 0};
  float ra[4];
  // The type of the element is not looked at, so the caller must first place the element pointer
  // on the execute-structure element.
  gi_pqceco(1, 1, 4, err, il, ia, rl, ra);
  return err == 0 && il >= 1 ? ia[0] : 0;
}

void erase_in(const ELEM_REF& elref, int32_t id, int32_t key) {
  gi_opnst(id);
  // draw_in writes the pick identifier and the execute element next to each other, so the execute
  // element is one step past the pick identifier. Deleting an element moves the pointer back to
  // the one before it, so the first gi_pdel removes the execute element and the second the pick
  // identifier.
  gi_psep(0);
  gi_pxsepp(elref.off);
  gi_posep(1);
  const int32_t child = exec_child();
  if (child != 0) {
    gi_pdel();
    gi_pdel();
  }
  gi_clsst();
  if (child == 0) return;
  gi_pdst(child);
  // The display list must not keep naming a structure that no longer exists.
  int32_t st = 0;
  DPDELLST(key, child, st);
}

void draw_in(const ELEM_REF& elref, int32_t window, int32_t id, int32_t key, int32_t sst, float x,
             float y, float s, bool& stop) {
  // A structure that does not exist yet or is empty needs its attributes and scale before its
  // first element; one with content already has them.
  if (sst == 0 || sst == 1) {
    dp_elattr(12, id);
    dp_elscale(id, key);
  }
  gi_opnst(id);
  gi_pspkid(elref.off);
  int32_t child = 0, st = 0;
  dp_strid(100, elref.hdl, 0, child);
  if (child == 0) {  // every id of the class live: the raster is not drawn
    gi_pdel();       // nor its pick identifier left behind
    gi_clsst();
    return;
  }
  dp_dladd(key, child, 2, st);
  gi_pexst(child);
  gi_clsst();
  float view[6] = {0, 0, 0, 0, 0, 0};
  int32_t count = 0, parms[2] = {0, 0};
  WMQVW2D(window, 2, view, count, parms, st);
  if (st != 0 && st != 1) {
    stop = true;
    return;
  }
  const float v = view[0];
  float width = view[4], height = view[5];
  // A non-zero second view word doubles the clip box about the same centre: a width of 10 about x
  // = 20 grows from 15..25 to 10..30.
  if (view[1] != 0.0f) {
    width *= 2.0f;
    height *= 2.0f;
  }
  const float left = view[2] - width / 2.0f, top = view[3] + height / 2.0f;
  dp_rasorg(x, y);
  // With immupd 2 the pixel size is one image pixel, 0.005 units at s = 200. Otherwise it is the
  // window's first parameter, or 0 when it has none.
  const float pixel = phstat.immupd == 2 ? 1.0f / s : count >= 1 ? word_toflt(parms[0]) : 0.0f;
  float scale = v;
  dp_rasclip(left, top, width, height, scale, pixel);
  gi_opnst(child);
  int32_t err = 0, nlt = 0, lt = 0, nlw = 0, nppli = 0;
  float nomlw = 0, lwmin = 0, lwmax = 0;
  gi_pqplf(phstat.wktypeidx, 1, err, nlt, lt, nlw, nomlw, lwmin, lwmax, nppli);
  // One image pixel, (1/s) units, is (25.4 / upi) x (1/s) / v millimetres on the screen; the
  // nominal line width is in pixels of mmpp millimetres each.
  const float mmpp = scr_word(3);
  if (err == 0 && v != 0.0f && nomlw != 0.0f && mmpp > 0.0f) {
    // With curupi() 1, s = 200 and v = 1, an image pixel is 25.4 x 0.005 = 0.127 mm; a nominal
    // line of 0.254 mm then gets the scale 0.5.
    const float lws = static_cast<float>(25.4 / curupi()) * ((1.0f / s) / v) / (nomlw * mmpp);
    if (std::isfinite(lws)) gi_pslwsc(lws);
  }
  // The library runs while the child is open, because PHIGS output goes into the open structure.
  tx_gtxcall();
  gi_clsst();
}

}  // namespace

int32_t dp_rasreg() {
  return g_reg;
}

void dp_rasregfree() {
  reg_free();
}

// The registry index is only forgotten here, so a registry still in use must go through
// dp_rasregfree first.
void dp_rasstart() {
  g_reg = 0;
  ras_statestart();
  dp_rasdecfn = ras_decode;
  dspstat.ras_lastimg = 0;
  tx_gtxstart();
}

void dp_drw2050(const ELEM_REF& elref, int32_t* /*data*/, const int32_t& subtype, int32_t& drawn,
                const int32_t& action) {
  dp_drwnote("dp_drw2050", elref, action);
  // Subtype 127 marks a raster whose data or image could not be made, so it is not tried again on
  // each redraw.
  if (subtype == 127) return;
  DSPSTAT& d = dspstat;
  // Without its seven value words the element holds no image to show.
  if (el_datlen(elref) < 7) return;
  int32_t ref = trusted6(elref);
  int32_t kind = ras_refkind(elref, ref);
  if (ref == 0) {
    // Status 2 from dp_rasload means the data itself does not fit and marks the element for good.
    // Status 1 leaves the subtype alone, so a later draw tries again.
    if (subtype == 0 || subtype == 3) {
      int32_t bitmap = 0, st = 0;
      dp_rasload(elref, bitmap, st);
      if (st == 2) el_setsubtyp(127, elref);
      if (st != 0) return;
      ref = bitmap;
      kind = RAS_REF_BITMAP;
    }
    if (ras_hdlmode != 1) {
      dp_rasinit();
      ras_hdlmode = 1;
    }
  }
  // The returns above leave drawn as the caller set it; those below, up to the window loop, give
  // 0.
  drawn = 0;
  int32_t v[6] = {0, 0, 0, 0, 0, 0};
  el_getwords(elref, 6, 0, v);
  const float x = word_toflt(v[0]), y = word_toflt(v[1]);
  int32_t h = v[2], w = v[3];
  float s = word_toflt(v[5]);
  if (subtype == 0 || subtype == 3) {
    gi_deferupd(0, 0);
    if (kind == RAS_REF_BITMAP) {
      const int32_t* pix = ut_wordat(ras_arrbase(), ref + 8);
      const int32_t img = dp_rasimage(pix, h, w, s);
      if (img == 0) {
        el_setsubtyp(127, elref);
        return;
      }
      // The pixels are needed only until the image exists. Word 6 must then change from the array
      // index to the handles, or the next draw would read a freed array.
      reg_free();
      ut_freearr(0, ras_arrbase(), ref);
      put6(elref, img, RAS_REF_HANDLES);
      ref = img;
    }
  } else if (ref == 0) {  // subtype 4: the image comes through the temporary raster file
    int32_t img = 0, st = 0;
    ras_tmpwrite(elref, h, w, s, img, st);
    if (st != 0 || img == 0) return;
    put6(elref, img, RAS_REF_HANDLES);
    ref = img;
  }
  d.ras_count = 1;
  d.ras_tab[0] = 1;
  dp_gtxtdrw(ref, s);
  // An empty image, or one without a scale, has nothing to show.
  if (w != 0 && h != 0 && s > 0.0f && std::isfinite(s)) {
    int32_t disp = 0, colour = 0, font = 0, lw = 0, b2 = 0, b3 = 0;
    dp_elcolor(elref.off, disp, colour, font, lw, b2, b3);
    // An element in the display default colour takes the colour that dp_rasws gives instead.
    if (colour == d.dc_default) colour = dp_rasws();
    dp_rascolr(colour);
    int32_t key = 0, st = 0;
    el_scopekey(elref, key, st);
    if (st != 0) return;
    int32_t count = 0, ids[kMaxWdo];
    wm_qmdlwdo(key, kMaxWdo, count, ids, st);
    if (st != 0 || count <= 0) return;
    // The count may be larger than the list that was asked for, so it is cut to the size of ids
    // before the loop.
    if (count > kMaxWdo) count = kMaxWdo;
    for (int32_t k = 0; k < count; ++k) {
      int32_t id = 0, sst = 0;
      dp_strid(4, ids[k], key, id);
      gi_pqstst(id, sst);
      if (action == 1) {
        // An empty structure, or none at all, holds nothing of the element to erase.
        if (sst != 2) continue;
        drawn = 1;
        erase_in(elref, id, key);
      } else {
        bool stop = false;
        draw_in(elref, ids[k], id, key, sst, x, y, s, stop);
        if (stop) break;
      }
    }
  }
  d.str_id = 0;
  // This is also reached for an empty image and for an erase that found no structure, so drawn 1
  // does not prove that output was made.
  drawn = 1;
}

// Status 0 with bitmap 0 means that word 6 already holds a valid reference and nothing was loaded.
// Status 1 is a missing or short block or lack of memory, status 2 a size or pixel count that does
// not fit.
void dp_rasload(const ELEM_REF& elref, int32_t& bitmap, int32_t& status) {
  status = 0;
  bitmap = 0;
  const int32_t* blk = el_datablk(elref);
  if (blk == nullptr || blk[0] - 2 < 7) {
    status = 1;
    return;
  }
  if (ras_refword(elref, blk[2 + 6]) != 0) return;
  const int64_t nvals = int64_t(blk[0]) - 2;
  const int32_t h = blk[2 + 2], w = blk[2 + 3];
  const uint32_t coding = static_cast<uint32_t>(blk[2 + 4]);
  // The high half of the coding word is the number of planes less one; the low half is 256 x code
  // + pad. 0x00000702 gives one plane, code 7 and pad 2.
  const int64_t planes = int64_t(coding >> 16) + 1;
  const int32_t low = static_cast<int16_t>(coding & 0xFFFFu);
  const int32_t code = low / 256, pad = low - 256 * code;
  if (h < 0 || w < 0 || h > kMaxSide || w > kMaxSide) {
    status = 2;
    return;
  }
  // Rows fill whole words: 40 pixels take 2 words, so 10 rows of one plane need 20, plus 8 leading
  // words for a zero and the seven header values.
  const int64_t wpr = (int64_t(w) + 31) / 32;
  const int64_t size = wpr * h * planes + 8;
  int64_t nbytes = 0;
  if (code == 0) {
    if (size - 1 > nvals) {  // the pixels are not all in the block
      status = 2;
      return;
    }
  } else {
    // Packed data fills the words after the seven header values except for the last pad bytes: a
    // block of 21 words with pad 2 has 12 x 4 - 2 = 46 bytes. A negative pad would reach past the
    // block, hence the upper limit below.
    nbytes = (int64_t(blk[0]) - 9) * 4 - pad;
    if (nbytes < 0 || nbytes > (nvals - 7) * 4) {
      status = 2;
      return;
    }
  }
  // The limit keeps the byte counts derived from size, such as outcap, within 32 bits.
  if (size > INT32_MAX / 4) {
    status = 1;
    return;
  }
  int32_t arr = 0, st = 0;
  ut_getarr(0, static_cast<int32_t>(size), ras_arrbase(), arr, st);
  if (st != 0) {
    status = 1;
    return;
  }
  // The array is registered before the element refers to it, so on failure it can be freed with
  // the element unchanged.
  reg_add(arr, st);
  if (st != 0) {
    ut_freearr(0, ras_arrbase(), arr);
    status = 1;
    return;
  }
  // The index goes straight into the data block: loading is no change of the model.
  int32_t* wblk = el_datablk(elref);
  wblk[2 + 6] = arr;
  ras_refput(elref, arr, RAS_REF_BITMAP);
  const int32_t* vals = wblk + 2;
  int32_t* a = ut_wordat(ras_arrbase(), arr);
  a[0] = 0;
  if (code == 0) {
    // Header copy and pixels fill words 2 to size.
    std::memcpy(a + 1, vals, static_cast<std::size_t>(size - 1) * 4);
  } else {
    // The decoder may stop early, and the rows it did not reach then stay blank.
    ut_zerowrd(static_cast<int32_t>(size - 1), a + 1);
    ut_cpywrd(7, vals, a + 1);
    const int32_t mode = code == 7 ? 0 : code == 5 ? 65535 : code;
    // The decoder gets the width rounded up to whole words, 64 for 40 pixels, so that each decoded
    // row starts on a word boundary as dp_rasimage expects.
    const int32_t width = static_cast<int32_t>(wpr * 32), nb = static_cast<int32_t>(nbytes);
    const int32_t outcap = static_cast<int32_t>((size - 8) * 4);
    int32_t outcount = 0, dst = 0;
    dp_rasdecode(mode, width, nb, reinterpret_cast<const uint8_t*>(vals + 7), outcap,
                 reinterpret_cast<uint8_t*>(a + 8), outcount, dst);
    // What was decoded is shown, whatever the decoder's status.
    const int32_t nw = std::min(outcount, outcap) / 4;
    // Pixels are read from the highest bit of a word down, while the decoder writes bytes. On a
    // little-endian machine the bytes 80 00 00 00 load as 0x00000080 and become 0x80000000, the
    // first pixel set.
    ut_swap4(nw, a + 8, a + 8);
  }
  bitmap = arr;
}

void dp_rasdecode(const int32_t& mode, const int32_t& width, const int32_t& nbytes,
                  const uint8_t* input, const int32_t& outcap, uint8_t* output, int32_t& outcount,
                  int32_t& status) {
  outcount = 0;
  status = 0;
  void* block = std::malloc(DP_RASBLOCK);
  if (block == nullptr) {
    status = RAS_FIXSIZE;
    return;
  }
  // The record and line buffers start at the next multiple of 16, up to 15 bytes into the block.
  // The original pointer is kept because only that one may go to free.
  const uintptr_t at = (reinterpret_cast<uintptr_t>(block) + 15) & ~uintptr_t(15);
  auto* base = reinterpret_cast<uint8_t*>(at);
  RASDEC* r = new (base) RASDEC{};
  r->fixsize = DP_RASFIXED;
  r->status = 0;
  r->setup = 0x50FF;
  r->options = 0;
  r->indata = input;
  r->inpos = 0;
  r->inlen = static_cast<uint32_t>(nbytes);
  r->outdata = output;
  r->outused = 0;
  r->outsize = static_cast<uint32_t>(outcap);
  r->linea = base + DP_RASFIXED;
  r->lineb = base + DP_RASLINEB;
  // The cast wraps, so the 16-bit field holds 65416.
  r->lbsize = static_cast<uint16_t>(-120);
  r->width = static_cast<uint16_t>(width);
  r->outpix = static_cast<uint16_t>(width);
  r->outbytes = static_cast<uint16_t>((width + 7) / 8);
  r->mode = static_cast<uint16_t>(mode);
  r->incb = dp_rasincb;
  r->outcb = dp_rasoutcb;
  dp_rasdecfn(*r);
  outcount = static_cast<int32_t>(r->outused);
  status = r->status;
  // The record was built in place in malloc memory, so its destructor is called by hand before the
  // block is freed.
  r->~RASDEC();
  std::free(block);
}

// dp_rasdecode hands over the whole input at once, so a request for more is answered with an empty
// buffer.
int dp_rasincb(RASDEC& rec) {
  rec.inpos = 0;
  rec.inlen = 0;
  return 0;
}

int dp_rasoutcb(RASDEC& rec) {
  rec.outused = 0;
  return 0;
}

void dp_rasnone() {}

// Draws each run of set pixels as one horizontal line into a new image. The result is the handle
// block from dp_rasnew, or 0 on failure, after the image and the drawing context have been
// released.
int32_t dp_rasimage(const int32_t* pixels, const int32_t& h, const int32_t& w, const float& s) {
  int32_t st = 0;
  int32_t img = dp_rasnew(h, w, s, st);
  if (img == 0) return 0;
  int32_t ctx = static_cast<int32_t>(textlib_call(7, {}));
  const int32_t one = 1;
  const double onef = 1.0;
  bool ok = ctx != 0;
  if (ok) ok = textlib_call(17, {&ctx, const_cast<int32_t*>(&one)}) != 0;
  if (ok) ok = textlib_call(18, {&ctx, const_cast<double*>(&onef)}) != 0;
  if (!ok) {
    int32_t fst = 0;
    el_freeimg(img, fst);
    if (ctx != 0) textlib_call(12, {&ctx});
    tx_gtxerr(1);
    return 0;
  }
  int32_t handle = arena_as<int32_t>(static_cast<addr32>(img))[0];
  const int32_t wpr = (w + 31) / 32;
  const int32_t lastbits = w % 32 != 0 ? w % 32 : 32;
  for (int32_t r = 0; r < h; ++r) {
    const int32_t* row = pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(wpr);
    double y = r;
    for (int32_t k = 0; k < wpr; ++k) {
      uint32_t word = static_cast<uint32_t>(row[k]);
      if (word == 0) continue;
      // Bits beyond the last pixel of a row are cleared so that they draw nothing: at w = 40 the
      // last word keeps its top 8 bits.
      if (k == wpr - 1 && lastbits < 32) word &= ~(0xFFFFFFFFu >> lastbits);
      int32_t b = 0;
      while (word != 0) {
        // For 0x3C000000, a is 2, the inverted shifted word has 4 leading zeros and b is 5, so one
        // line covers pixels 2 to 5. A zero rest is handled apart because __builtin_clz is
        // undefined for 0.
        const int32_t a = __builtin_clz(word);  // first set pixel (0-based)
        const uint32_t rest = ~(word << a);     // set bits from a on, inverted
        const int32_t len = rest == 0 ? 32 - a : __builtin_clz(rest);
        b = a + len - 1;
        double x1 = k * 32.0 + a, x2 = k * 32.0 + b;
        textlib_call(13, {&handle, &x1, &y, &x2, &y, &ctx});
        // The mask drops the run just drawn. A run ending at bit 31 finishes the word and would
        // otherwise need a shift by 32, which is undefined.
        word = b >= 31 ? 0 : word & (0xFFFFFFFFu >> (b + 1));
      }
    }
  }
  textlib_call(12, {&ctx});
  return img;
}

int32_t dp_rasnew(const int32_t& h, const int32_t& w, const float& s, int32_t& status) {
  status = 0;
  int32_t saved[4];
  // The library holds four current handles, read by calls 2 to 5 and set by 25 to 28. They are
  // saved and zeroed so that function 41 starts from none. A failure restores the saved ones,
  // while success leaves the new image's handles current.
  for (int k = 0; k < 4; ++k) saved[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
  int32_t zero = 0;
  for (int k = 0; k < 4; ++k) textlib_call(25 + k, {&zero});
  int32_t fn = 41;
  double dw = w, dh = h, ds = s;
  int32_t st = static_cast<int32_t>(textlib_call(1, {&fn, &dw, &dh, &ds, &ds}));
  int32_t blk = 0;
  if (st == 0) {
    int32_t mst = 0;
    // The 16 bytes hold the four 32-bit handles; the block's address is the image number passed
    // around from here on.
    blk = ut_getmem(0, 16, &mst);
    if (blk == 0) {
      // The new image cannot be kept: its handles go back.
      for (int k = 0; k < 4; ++k) {
        int32_t hd = static_cast<int32_t>(textlib_call(2 + k, {}));
        if (hd != 0) textlib_call(14, {&hd});
      }
      st = 1;
    }
  }
  if (st != 0) {
    status = st;
    for (int k = 0; k < 4; ++k) textlib_call(25 + k, {&saved[k]});
    return 0;
  }
  int32_t* p = arena_as<int32_t>(static_cast<addr32>(blk));
  for (int k = 0; k < 4; ++k) p[k] = static_cast<int32_t>(textlib_call(2 + k, {}));
  return blk;
}

// Sets the resolution, the run callback, the empty callback and the colour in this order. Each
// step needs the one before it; a failure in the first three is reported and returns 1.
int32_t dp_rasinit() {
  DSPSTAT& d = dspstat;
  double res[2] = {200.0, 200.0};
  int32_t st = fn_call(55, res);
  if (st != 0) {
    tx_gtxerr(st);
    return 1;
  }
  d.ras_colorsw = 0;
  int32_t fn = 30, z = 0;
  TextlibRunCb run = dp_rasrun;
  st = static_cast<int32_t>(textlib_call(1, {&fn, &run, &z, &z, &z, &z, &z, &z, &z}));
  if (st == 0) {
    TextlibVoidCb none = dp_rasnone;
    st = static_cast<int32_t>(textlib_call(20, {&none}));
  }
  if (st != 0) {
    tx_gtxerr(st);
    return 1;
  }
  return dp_rascolr(dp_rasws());
}

void tx_gtxcall() {
  DSPSTAT& d = dspstat;
  // The switch is 1 while the library runs and is cleared only by a run that succeeds.
  d.ras_colorsw = 1;
  int32_t fn = 27, zero = 0;
  const int32_t st = static_cast<int32_t>(textlib_call(1, {&fn, &zero}));
  if (st == 0)
    d.ras_colorsw = 0;
  else
    tx_gtxerr(st);
}
