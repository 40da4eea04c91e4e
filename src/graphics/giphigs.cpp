// The PHIGS call layer.
#include "graphics/giphigs.h"

#include <cstring>

#include "display/screen/dparea.h"
#include "graphics/bd_graphics.h"
#include "graphics/wm.h"
#include "phigs/phigs.h"
#include "tavrin.h"
#include "ui/cvtext.h"
#include "winlib/winlib.h"

namespace {

// Passes graphics calls on to PHIGS, which takes its arguments by address. Colour attributes go
// through gi_mapcolr, lengths in metres are scaled by the display size in phstat, and workstation
// type indexes are looked up in its table. Some wrappers also call counted(), which raises
// phstat.elcount only while elcntsw is set. Element wrappers work on the structure opened by
// gi_opnst; gi_clsst closes it and, in modification mode 2, can carry screen rasters across the
// close. gi_setdus records the mode that gi_clsst tests.
inline void counted() {
  if (phstat.elcntsw != 0) ++phstat.elcount;
}

// Device units per metre across (x) and up (y) the display.
inline float dev_x(float m) {
  // On a display 0.4 m wide with 1280 raster units, 0.1 m gives 320. Both display sizes must be
  // set before this is used, as the division is not guarded.
  return m / phstat.dsp_metres[0] * phstat.dsp_raster[0];
}
inline float dev_y(float m) {
  return m / phstat.dsp_metres[1] * phstat.dsp_raster[1];
}

// The index counts from 1, so index 1 reads wktype[0]. Anything outside 1-10 gives type 0 instead
// of reading past the table.
int32_t wktype_of(int32_t typeidx) {
  return typeidx >= 1 && typeidx <= 10 ? phstat.wktype[typeidx - 1] : 0;
}

}  // namespace

// The swap is its own inverse: applying it twice gives the index back, so the same function serves
// both directions. Other values, negative ones included, pass unchanged.
int32_t gi_mapcolr(const int32_t& ci) {
  return ci == 1 ? 3 : ci == 3 ? 1 : ci;
}

// ---- structures ------------------------------------------------------------------------

void gi_opnst(const int32_t& strid) {
  int32_t err = 0, def = 0, mod = 0, empty = 0, state = 0;
  // The modification mode is asked from PHIGS, not taken from phstat.modmode, so a mode set by a
  // direct psdus call counts here too. Only mode 0 together with an id from GI_QUICKID upwards
  // selects pxofes.
  pqdus(&phstat.wkid, &err, &def, &mod, &empty, &state);
  if (mod == 0 && strid >= GI_QUICKID)
    pxofes(&strid);
  else
    popst(&strid);
}

void gi_clsst() {
  // The open structure must be asked for before pclst, since its id decides whether the rasters
  // are kept.
  int32_t err = 0, ost = 0, strid = 0;
  pqopst(&err, &ost, &strid);
  // The rasters of the first five screen areas (by viewport id) are kept across the close.
  constexpr int32_t kMaxSaved = 5;
  int32_t views[kMaxSaved] = {};
  // All three conditions are needed: mode 2 as recorded by gi_setdus, a structure that is really
  // open, and an id above GI_QUICKID. Otherwise nareas stays 0 and the function amounts to a plain
  // pclst.
  const bool quick = phstat.modmode == 2 && ost == 1 && strid > GI_QUICKID;
  const int32_t nareas = quick ? dp_areaids(views, kMaxSaved) : 0;
  const bool save = quick && nareas >= 1;
  int32_t saved[kMaxSaved] = {};
  int32_t n = 0, target = 0;
  const int32_t wk = phstat.wkid;
  const int32_t kind = 0;
  if (save) {
    pxqdptg(&wk, &err, &target);
    // The count is limited to the size of the arrays: a result of 7 areas saves and restores 5.
    n = nareas < kMaxSaved ? nareas : kMaxSaved;
    // This has to come before pclst: the rasters hold the areas as they were before the close, and
    // the loop below puts them back over whatever the close has drawn.
    for (int32_t k = 0; k < n; ++k) pxsvtr(&wk, &target, &kind, &views[k], &err, &saved[k]);
  }
  pclst();
  if (!save) return;
  for (int32_t k = 0; k < n; ++k) {
    int32_t e2 = 0;
    pxrstr(&wk, &saved[k], &target, &kind, &views[k], &e2, &e2);
    // Each saved raster is deleted once it is back on the screen; without this every quick close
    // would leave up to five of them allocated.
    pxdltr(&saved[k], &e2);
  }
  const int32_t one = 1;
  // Auxiliary windows are updated only after a close that kept rasters. Empty slots are skipped,
  // and pxuwkv takes the viewport id, not the window.
  for (const void* w : phstat.auxwdo)
    if (w != nullptr) {
      const int32_t vp = wm_wdovpid(w);
      pxuwkv(&wk, &vp, &one);
    }
}

void gi_rstst(const int32_t& strid, const int32_t& refhnd) {
  int32_t err = 0, ost = 0, open = 0;
  pqopst(&err, &ost, &open);
  if (ost != 1) {
    pdsn(&strid, &refhnd);
    return;
  }
  int32_t ep = 0;
  // The element pointer is read while the structure is still open. popst places the pointer at the
  // last element, so without the psep at the end later edits would go to the wrong place.
  pqep(&err, &ep);
  // The caller's open structure is closed for the deletion and opened again afterwards, so the
  // caller can go on editing where it was.
  pclst();
  pdsn(&strid, &refhnd);
  popst(&open);
  psep(&ep);
}

void gi_pemst(const int32_t& strid) {
  pemst(&strid);
}
void gi_pcelst(const int32_t& strid) {
  pcelst(&strid);
}
void gi_pdst(const int32_t& strid) {
  pdst(&strid);
}
void gi_pexst(const int32_t& strid) {
  pexst(&strid);
}
void gi_psep(const int32_t& ep) {
  psep(&ep);
}
void gi_posep(const int32_t& off) {
  posep(&off);
}
void gi_pseplb(const int32_t& label) {
  pseplb(&label);
}
void gi_pqep(int32_t& err, int32_t& ep) {
  pqep(&err, &ep);
}
void gi_pdel() {
  pdel();
}
void gi_pdelra(const int32_t& ep1, const int32_t& ep2) {
  pdelra(&ep1, &ep2);
}
void gi_pdellb(const int32_t& label1, const int32_t& label2) {
  pdellb(&label1, &label2);
}
void gi_plb(const int32_t& label) {
  plb(&label);
  counted();
}
void gi_psedm(const int32_t& mode) {
  psedm(&mode);
}
void gi_pxsepp(const int32_t& pickid) {
  pxsepp(&pickid);
}
void gi_pqcets(int32_t& err, int32_t& type, int32_t& il, int32_t& rl, int32_t& sl) {
  pqcets(&err, &type, &il, &rl, &sl);
}

// ---- primitives ------------------------------------------------------------------------

void gi_ppl(const int32_t& n, const float* px, const float* py) {
  ppl(&n, px, py);
  counted();
}
void gi_pfa(const int32_t& n, const float* px, const float* py) {
  pfa(&n, px, py);
  counted();
}
void gi_pfas(const int32_t& npl, const int32_t* ixa, const float* px, const float* py) {
  pfas(&npl, ixa, px, py);
  counted();
}
void gi_ppl3(const int32_t& n, const float* px, const float* py, const float* pz) {
  ppl3(&n, px, py, pz);
}
void gi_ppm(const int32_t& n, const float* px, const float* py) {
  ppm(&n, px, py);
}
void gi_pxpls(const int32_t& npl, const int32_t* ends, const float* px, const float* py) {
  pxpls(&npl, ends, px, py);
  counted();
}
void gi_pxcrcl(const float& x, const float& y, const float& r) {
  // The mode and the tolerance are fixed here; callers choose only the centre and the radius.
  const int32_t mode = 1;
  const float tol = 2.54e-5f;
  pxcrcl(&mode, &x, &y, &r, &tol);
  counted();
}
void gi_fillbox(const float& left, const float& right, const float& bottom, const float& height,
                const int32_t& ci) {
  // A negative index leaves the current interior colour in force. Otherwise the colour element
  // goes in first, because it applies to the elements that follow it.
  if (ci >= 0) gi_psici(ci);
  // Left and right are positions, but the vertical extent is a position and a height: bottom 2 and
  // height 3 give top 5. The corners then run top left, top right, bottom right, bottom left.
  const float top = bottom + height;
  const float px[4] = {left, right, right, left};
  const float py[4] = {top, top, bottom, bottom};
  const int32_t npl = 1, ixa[1] = {4};
  gi_pfas(npl, ixa, px, py);
}
void gi_pxwtx(const float& x, const float& y, const TEXT16* text, const int32_t& lenbytes) {
  // The length comes in bytes and PHIGS wants 16-bit units: 10 bytes are 5 units, and an odd last
  // byte is dropped, so 7 bytes give 3.
  const int32_t units = lenbytes / 2;
  // The layer reads the units as stored, high byte first.
  pxwtx(&x, &y, reinterpret_cast<const uint16_t*>(text), &units);
}

// Copies at most max bytes and always ends them with a NUL, so out needs room for max + 1 bytes
// and max must not be negative. With max 80, a length of 100 copies 80; a negative length or a
// null text gives an empty string. The result is the number of bytes copied, without the NUL.
int32_t gi_cpytxt(const char* text, const int32_t& len, char* out, const int32_t& max) {
  int32_t n = len < 0 ? 0 : len > max ? max : len;
  if (text == nullptr) n = 0;
  if (n > 0) std::memcpy(out, text, static_cast<std::size_t>(n));
  out[n] = '\0';
  return n;
}

void gi_pxawr(const float& rx, const float& ry, const float& ax, const float& ay, const char* text,
              const int32_t& len) {
  char work[GI_TEXTMAX + 1];
  gi_cpytxt(text, len, work, GI_TEXTMAX);
  TEXT16 u[GI_TEXTMAX + 1];
  int32_t st = 0;
  cs_nat2ucsn(3, 0, work, u, GI_TEXTMAX, st);
  // The length passed on is counted in converted units up to the end mark, because the byte length
  // of the input need not equal the number of units. The limit keeps the scan inside u.
  int32_t n = 0;
  while (n < GI_TEXTMAX && !u[n].is_end()) ++n;
  pxawr(&rx, &ry, &ax, &ay, &n, reinterpret_cast<const uint16_t*>(u));
}

void gi_patr3(const float& rx, const float& ry, const float& rz, const float& ax, const float& ay,
              const float& az, const int32_t& len, const char* text) {
  char work[GI_TEXTMAX + 1];
  // The limited length n is passed, not len, so patr3 never reads beyond the copied text.
  const int32_t n = gi_cpytxt(text, len, work, GI_TEXTMAX);
  patr3(&rx, &ry, &rz, &ax, &ay, &az, &n, work);
}

// ---- attributes ------------------------------------------------------------------------

void gi_psplci(const int32_t& ci) {
  // The mapped index needs a variable of its own: PHIGS takes an address, and the caller's index
  // must stay unchanged.
  const int32_t m = gi_mapcolr(ci);
  psplci(&m);
}
void gi_pstxci(const int32_t& ci) {
  const int32_t m = gi_mapcolr(ci);
  pstxci(&m);
}
void gi_psici(const int32_t& ci) {
  const int32_t m = gi_mapcolr(ci);
  psici(&m);
}
void gi_pspmci(const int32_t& ci) {
  const int32_t m = gi_mapcolr(ci);
  pspmci(&m);
}
void gi_psedci(const int32_t& ci) {
  const int32_t m = gi_mapcolr(ci);
  psedci(&m);
  counted();
}
void gi_psis(const int32_t& style) {
  psis(&style);
  counted();
}
void gi_psedfg(const int32_t& flag) {
  psedfg(&flag);
  counted();
}
void gi_psln(const int32_t& ltype) {
  psln(&ltype);
  counted();
}
void gi_psedt(const int32_t& etype) {
  psedt(&etype);
}
void gi_psewsc(const float& factor) {
  psewsc(&factor);
}
void gi_pslwsc(const float& scale) {
  pslwsc(&scale);
}
void gi_psmk(const int32_t& mtype) {
  // Each call writes two elements, the marker scale and then the type, so a scale set earlier no
  // longer applies to the markers that follow. Code that steps over elements by number must allow
  // for both.
  const float sc = 2.0f;
  psmksc(&sc);
  psmk(&mtype);
}
void gi_pstxpr() {
  const int32_t prec = 2;
  pstxpr(&prec);
}
void gi_pstxpr(const int32_t& prec) {
  pstxpr(&prec);
}
// The workstation id is accepted but not used; the font element goes into the open structure and
// is not tied to one workstation.
void gi_pstxfn(const int32_t& /*wkid*/, const int32_t& font) {
  pstxfn(&font);
  counted();
}
void gi_pstxal(const int32_t& horiz, const int32_t& vert) {
  pstxal(&horiz, &vert);
  counted();
}
void gi_pschxp(const float& factor) {
  pschxp(&factor);
  counted();
}
void gi_pschsp(const float& spacing) {
  pschsp(&spacing);
  counted();
}
void gi_pxstlw(const float& width) {
  pxstlw(&width);
  counted();
}
void gi_psatal(const int32_t& horiz, const int32_t& vert) {
  psatal(&horiz, &vert);
}
void gi_psatch(const float& height) {
  psatch(&height);
}
void gi_pspkid(const int32_t& pickid) {
  pspkid(&pickid);
  counted();
}
void gi_pads(const int32_t& n, const int32_t* names) {
  pads(&n, names);
}
void gi_pres(const int32_t& n, const int32_t* names) {
  pres(&n, names);
}
void gi_pxshlr(const int32_t& wkid, const int32_t& ci, const int32_t& /*method*/,
               const int32_t& hci) {
  // The caller's method is not passed on; pxshlr gets 0 whatever was asked for.
  const int32_t zero = 0;
  pxshlr(&wkid, &ci, &zero, &hci);
}

// ---- transformations -------------------------------------------------------------------

void gi_pslmt(const GiMx3 m, const int32_t& ctype) {
  pslmt(m, &ctype);
  counted();
}
void gi_pslmt3(const GiMx4 m, const int32_t& ctype) {
  pslmt3(m, &ctype);
}
void gi_psgmt(const GiMx3 m) {
  psgmt(m);
}
void gi_psgmt3(const GiMx4 m) {
  psgmt3(m);
}
void gi_ptr(const float& dx, const float& dy, int32_t& err, GiMx3 m) {
  ptr(&dx, &dy, &err, m);
}
void gi_ptr3(const float& dx, const float& dy, const float& dz, int32_t& err, GiMx4 m) {
  ptr3(&dx, &dy, &dz, &err, m);
}
void gi_psc(const float& fx, const float& fy, int32_t& err, GiMx3 m) {
  psc(&fx, &fy, &err, m);
}
void gi_psc3(const float& fx, const float& fy, const float& fz, int32_t& err, GiMx4 m) {
  psc3(&fx, &fy, &fz, &err, m);
}
void gi_pbltm(const float& x0, const float& y0, const float& dx, const float& dy, const float& phi,
              const float& fx, const float& fy, int32_t& err, GiMx3 m) {
  pbltm(&x0, &y0, &dx, &dy, &phi, &fx, &fy, &err, m);
}
void gi_pbltm3(const float& x0, const float& y0, const float& z0, const float& dx, const float& dy,
               const float& dz, const float& phx, const float& phy, const float& phz,
               const float& fx, const float& fy, const float& fz, int32_t& err, GiMx4 m) {
  pbltm3(&x0, &y0, &z0, &dx, &dy, &dz, &phx, &phy, &phz, &fx, &fy, &fz, &err, m);
}
void gi_pcom(const GiMx3 a, const GiMx3 b, int32_t& err, GiMx3 m) {
  pcom(a, b, &err, m);
}
void gi_pcom3(const GiMx4 a, const GiMx4 b, int32_t& err, GiMx4 m) {
  pcom3(a, b, &err, m);
}
void gi_ptp3(const float& x, const float& y, const float& z, const GiMx4 m, int32_t& err, float& xo,
             float& yo, float& zo) {
  ptp3(&x, &y, &z, m, &err, &xo, &yo, &zo);
}
void gi_pevom(const float& vrx, const float& vry, const float& vupx, const float& vupy,
              int32_t& err, GiMx3 m) {
  pevom(&vrx, &vry, &vupx, &vupy, &err, m);
}
void gi_pevom3(const float& vrx, const float& vry, const float& vrz, const float& vpnx,
               const float& vpny, const float& vpnz, const float& vupx, const float& vupy,
               const float& vupz, int32_t& err, GiMx4 m) {
  pevom3(&vrx, &vry, &vrz, &vpnx, &vpny, &vpnz, &vupx, &vupy, &vupz, &err, m);
}
void gi_pevmm(const float win[4], const float vp[4], int32_t& err, GiMx3 m) {
  pevmm(win, vp, &err, m);
}
// The first parameter is not used. The window has four limits, but the viewport has six because it
// also has a depth range.
void gi_pevmm3(const int32_t& /*lead*/, const float win[4], const float vp[6],
               const int32_t& pjtype, const float& prpx, const float& prpy, const float& prpz,
               const float& vpld, const float& bpld, const float& fpld, int32_t& err, GiMx4 m) {
  pevmm3(win, vp, &pjtype, &prpx, &prpy, &prpz, &vpld, &bpld, &fpld, &err, m);
}
void gi_idmx3(GiMx3 m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}
// Widens a 2D matrix to 3D by putting an identity row and column in for z at index 2. The third
// row and column of a move to index 3, so a[0][2] lands in d[0][3] and a[2][2] in d[3][3]. The
// result is built in rows first, so d is written only after all of a has been read.
void gi_mxcopy1(const GiMx3 a, GiMx4 d) {
  const float rows[4][4] = {{a[0][0], a[0][1], 0, a[0][2]},
                            {a[1][0], a[1][1], 0, a[1][2]},
                            {0, 0, 1, 0},
                            {a[2][0], a[2][1], 0, a[2][2]}};
  std::memcpy(d, rows, sizeof rows);
}
// Reverses gi_mxcopy1 by leaving out row and column 2, so a matrix widened and narrowed again
// comes back unchanged. For other matrices everything that involves z is lost.
void gi_mxcopy2(const GiMx4 b, GiMx3 d) {
  const float rows[3][3] = {
      {b[0][0], b[0][1], b[0][3]}, {b[1][0], b[1][1], b[1][3]}, {b[3][0], b[3][1], b[3][3]}};
  std::memcpy(d, rows, sizeof rows);
}

// ---- views and posting -----------------------------------------------------------------

void gi_psvtip(const int32_t& wkid, const int32_t& viewi, const int32_t& rviewi,
               const int32_t& relpri) {
  psvtip(&wkid, &viewi, &rviewi, &relpri);
}
void gi_pxsvtop(const int32_t& wkid, const int32_t& viewi, const int32_t& rviewi,
                const int32_t& relpri) {
  pxsvtop(&wkid, &viewi, &rviewi, &relpri);
}
void gi_pxpostv(const int32_t& wkid, const int32_t& viewi, const int32_t& strid,
                const float& prio) {
  pxpostv(&wkid, &viewi, &strid, &prio);
}
void gi_pxupostv(const int32_t& wkid, const int32_t& viewi, const int32_t& strid) {
  pxupostv(&wkid, &viewi, &strid);
}

int32_t gi_postvw(const int32_t& mode, const int32_t& viewi, const int32_t& strid,
                  const float& prio) {
  // Result 1 is kept for a zero view or structure. A view without an area in use returns 0 like a
  // success, so the result does not tell whether anything was posted.
  if (viewi == 0 || strid == 0) return 1;
  // The view index is the area number; a free record takes no posting.
  AREAREC* r = dp_arearec(viewi);
  if (r == nullptr || dp_areaid(*r) == 0) return 0;
  // The record is reached only after the checks above, since dp_areaview is dereferenced without a
  // test of its own.
  int32_t& posted = dp_areaview(viewi)->posted;
  if (mode == 1) {
    posted = strid;
    gi_pxpostv(phstat.wkid, viewi, strid, prio);
  } else {
    // posted remembers just the latest structure posted to the view. It is cleared only if that is
    // the one being removed: after posting 500 and then 501, removing 500 leaves 501 recorded. The
    // call to PHIGS is made in either case.
    if (posted == strid) posted = 0;
    gi_pxupostv(phstat.wkid, viewi, strid);
  }
  return 0;
}

void gi_pxqwvpo(const int32_t& wkid, const int32_t& strid, const int32_t& n, int32_t& err,
                int32_t& count, int32_t* list) {
  pxqwvpo(&wkid, &strid, &n, &err, &count, list);
}

// ---- workstation -----------------------------------------------------------------------

void gi_pswkw3(const int32_t& wkid, const float lim[6]) {
  pswkw3(&wkid, lim);
}
void gi_pswkv3(const int32_t& wkid, const float& xmin, const float& xmax, const float& ymin,
               const float& ymax) {
  // Only x and y are converted from metres to device units; the depth limits are fixed at 0 and
  // 65535.
  const float lim[6] = {dev_x(xmin), dev_x(xmax), dev_y(ymin), dev_y(ymax), 0.0f, 65535.0f};
  pswkv3(&wkid, lim);
}
void gi_pscmd(const int32_t& wkid, const int32_t& model) {
  pscmd(&wkid, &model);
}
void gi_psivft(const int32_t& wkid, const int32_t& isn, const int32_t* is, const int32_t& esn,
               const int32_t* es) {
  psivft(&wkid, &isn, is, &esn, es);
}
void gi_pspkft(const int32_t& wkid, const int32_t& pkdnr, const int32_t& isn, const int32_t* is,
               const int32_t& esn, const int32_t* es) {
  pspkft(&wkid, &pkdnr, &isn, is, &esn, es);
}
void gi_pshlft(const int32_t& wkid, const int32_t& isn, const int32_t* is, const int32_t& esn,
               const int32_t* es) {
  pshlft(&wkid, &isn, is, &esn, es);
}
void gi_pqwkc(const int32_t& wkid, int32_t& err, int32_t& conid, int32_t& typeidx) {
  int32_t wtype = 0;
  pqwkc(&wkid, &err, &conid, &wtype);
  // The caller gets the type index held in phstat, also when err is not 0, and the type PHIGS
  // reports is dropped. The index is what gi_pqcf and the other type inquiries expect, as they
  // look it up with wktype_of.
  typeidx = phstat.curtype;
}
void gi_pqcf(const int32_t& typeidx, int32_t& err, int32_t& ncoli, int32_t& cola, int32_t& npci) {
  const int32_t t = wktype_of(typeidx);
  pqcf(&t, &err, &ncoli, &cola, &npci);
}
void gi_pqwksl(const int32_t& typeidx, int32_t& err, int32_t& mplbte, int32_t& mpmbte,
               int32_t& mtxbte, int32_t& minbte, int32_t& medbte, int32_t& mpai, int32_t& mcoli,
               int32_t& mvte) {
  const int32_t t = wktype_of(typeidx);
  pqwksl(&t, &err, &mplbte, &mpmbte, &mtxbte, &minbte, &medbte, &mpai, &mcoli, &mvte);
}
void gi_pqplf(const int32_t& typeidx, const int32_t& n, int32_t& err, int32_t& nlt, int32_t& lt,
              int32_t& nlw, float& nomlw, float& rlwmin, float& rlwmax, int32_t& nppli) {
  const int32_t t = wktype_of(typeidx);
  pqplf(&t, &n, &err, &nlt, &lt, &nlw, &nomlw, &rlwmin, &rlwmax, &nppli);
}
void gi_pqdsp3(const int32_t& typeidx, int32_t& err, int32_t& units, float& dx, float& dy,
               float& dz, int32_t& rx, int32_t& ry, int32_t& rz, float& mx, float& my, float& mz) {
  const int32_t t = wktype_of(typeidx);
  pqdsp3(&t, &err, &units, &dx, &dy, &dz, &rx, &ry, &rz);
  // The raster test prevents a division by zero. When the condition fails, dx, dy and dz stay as
  // PHIGS returned them and mx, my and mz are not written, so they keep the caller's values.
  if (phstat.idxword <= 3 && phstat.dsp_raster[0] > 0 && phstat.dsp_raster[1] > 0) {
    // Device units become metres, the reverse of dev_x: 640 units on a raster of 1280 over 0.4 m
    // give 0.2. Depth has no scale of its own and takes the height.
    dx = dx / phstat.dsp_raster[0] * phstat.dsp_metres[0];
    dy = dy / phstat.dsp_raster[1] * phstat.dsp_metres[1];
    dz = dy;
    mx = dx;
    my = dy;
    mz = dz;
  }
}
void gi_pxspka(const int32_t& wkid, const int32_t& pkdnr, const float& aperture) {
  // PHIGS gets half the aperture in device units, scaled by the display width alone: 0.01 m on
  // 1280 units over 0.4 m is 32 units, so 16 is passed.
  const float dev = aperture / phstat.dsp_metres[0] * phstat.dsp_raster[0] * 0.5f;
  pxspka(&wkid, &pkdnr, &dev);
}
void gi_pqdus(const int32_t& wkid, int32_t& err, int32_t& defmod, int32_t& modmod, int32_t& empty,
              int32_t& state) {
  pqdus(&wkid, &err, &defmod, &modmod, &empty, &state);
}
void gi_setdus(const int32_t& wkid, const int32_t& defmod, const int32_t& modmod) {
  // gi_clsst reads this word to decide on a quick close, so mode changes meant to last must come
  // through here and not through psdus directly.
  phstat.modmode = modmod;
  psdus(&wkid, &defmod, &modmod);
  const int32_t qut = modmod == 2 ? 2 : 0;
  pxsqut(&qut);
}
void gi_updwk(const int32_t& wkid, const int32_t& regfl) {
  int32_t err = 0, def = 0, mod = 0, empty = 0, state = 0;
  pqdus(&wkid, &err, &def, &mod, &empty, &state);
  if (mod == 0) {
    puwk(&wkid, &regfl);
  } else {
    const int32_t wait = 4, nive = 0;
    // With a modification mode other than 0 the update runs under a temporary state and the
    // inquired modes are put back straight after it. phstat.modmode is left alone because the
    // change does not outlast this function.
    psdus(&wkid, &wait, &nive);
    puwk(&wkid, &regfl);
    psdus(&wkid, &def, &mod);
  }
  // state is the value from before the update; puwk does not refresh it, so the window library is
  // told on the strength of what was pending at entry.
  if (state != 0) {
    int32_t one = 1, code = 23, r1 = 0, r2 = 0;
    winlib_call(21, {&one, &one, &code, &r1, &r2});
  }
}

// ---- placeholders ----------------------------------------------------------------------

void gi_stbqclr(const int32_t&, const int32_t&, int32_t& c, int32_t& d, int32_t& e) {
  // The placeholders that have outputs set each of them to a constant, so callers never go on with
  // uninitialised values.
  c = 0;
  d = 1;
  e = 8;
}
void gi_stbqnum(const int32_t&, int32_t& b, int32_t& c) {
  b = 0;
  c = 1;
}
void gi_stbq128(const int32_t&, const int32_t&, int32_t& c) {
  c = 128;
}
void gi_stbstat(const int32_t&, int32_t& b) {
  b = 0;
}
void gi_stbcas1(const int32_t&, int32_t& b) {
  b = 0;
}
void gi_stbcas2(int32_t& a) {
  a = 0;
}
int32_t gi_stbfals() {
  return 0;
}
void gi_stbnop1() {}
void gi_stbnop2() {}
void gi_noop() {}
void gi_markupd(const int32_t&, const int32_t&) {}

// The cursor type is ignored here, so the list kept by gi_echocursors is where the types requested
// by gi_inpecho can be seen.
extern "C" TAVRIN_API void mkdcsr(int32_t* /*cursor*/) {}
