// The PHIGS call layer: one thin routine per PHIGS call, named gi_ and the binding name,
// arguments by reference in the binding's order (platform/phigs/phigs.h). What the layer
// adds to the plain calls:
//  - colour setters pass the index through gi_mapcolr (1 <-> 3); the caller's word is kept;
//  - counted routines add 1 to the element counter of PHSTAT while its switch is on;
//  - structures of id 1000000 and more are quick-update structures (gi_opnst, gi_clsst);
//  - the display update state (gi_setdus, gi_updwk) and a few fixed argument values.
// Placeholders keep calling code of operations this workstation does not need.
#pragma once

#include <cstdint>

#include "ui/text16.h"

using GiMx3 = float[3][3];
using GiMx4 = float[4][4];

constexpr int32_t GI_QUICKID = 1000000;  // first quick-update structure id
constexpr int32_t GI_TEXTMAX = 512;      // text work fields of gi_patr3 and gi_pxawr

// System colour index -> workstation colour index: 1 and 3 are exchanged.
int32_t gi_mapcolr(const int32_t& ci);

// ---- structures ------------------------------------------------------------------------
void gi_opnst(const int32_t& strid);
void gi_clsst();
void gi_rstst(const int32_t& strid, const int32_t& refhnd);
void gi_pemst(const int32_t& strid);
// Copies all elements of a structure into the open one after the element pointer.
void gi_pcelst(const int32_t& strid);
void gi_pdst(const int32_t& strid);
void gi_pexst(const int32_t& strid);
void gi_psep(const int32_t& ep);
void gi_posep(const int32_t& off);
void gi_pseplb(const int32_t& label);
void gi_pqep(int32_t& err, int32_t& ep);
void gi_pdel();
void gi_pdelra(const int32_t& ep1, const int32_t& ep2);
void gi_pdellb(const int32_t& label1, const int32_t& label2);
void gi_plb(const int32_t& label);  // counted
void gi_psedm(const int32_t& mode);
void gi_pxsepp(const int32_t& pickid);
void gi_pqcets(int32_t& err, int32_t& type, int32_t& il, int32_t& rl, int32_t& sl);

// ---- primitives ------------------------------------------------------------------------
void gi_ppl(const int32_t& n, const float* px, const float* py);                         // counted
void gi_pfa(const int32_t& n, const float* px, const float* py);                         // counted
void gi_pfas(const int32_t& npl, const int32_t* ixa, const float* px, const float* py);  // counted
void gi_ppl3(const int32_t& n, const float* px, const float* py, const float* pz);
void gi_ppm(const int32_t& n, const float* px, const float* py);
void gi_pxpls(const int32_t& npl, const int32_t* ends, const float* px,
              const float* py);  // counted
// Circle of centre (x, y) as a curve, tolerance 2.54e-5; counted.
void gi_pxcrcl(const float& x, const float& y, const float& r);
// Filled box (left, y + h) (right, y + h) (right, y) (left, y); ci >= 0 sets the interior
// colour first. Counted through gi_pfas.
void gi_fillbox(const float& left, const float& right, const float& bottom, const float& height,
                const int32_t& ci);
// 16-bit text of lenbytes bytes (passed as lenbytes / 2 units).
void gi_pxwtx(const float& x, const float& y, const TEXT16* text, const int32_t& lenbytes);
// Native text of len characters, at most 512 of them, converted to 16-bit text.
void gi_pxawr(const float& rx, const float& ry, const float& ax, const float& ay, const char* text,
              const int32_t& len);
// Native text of len characters, at most 512 of them.
void gi_patr3(const float& rx, const float& ry, const float& rz, const float& ax, const float& ay,
              const float& az, const int32_t& len, const char* text);
// Copies at most max characters of a text of len characters; returns the count copied.
int32_t gi_cpytxt(const char* text, const int32_t& len, char* out, const int32_t& max);

// ---- attributes ------------------------------------------------------------------------
void gi_psplci(const int32_t& ci);
void gi_pstxci(const int32_t& ci);
void gi_psici(const int32_t& ci);
void gi_pspmci(const int32_t& ci);
void gi_psedci(const int32_t& ci);    // counted
void gi_psis(const int32_t& style);   // counted
void gi_psedfg(const int32_t& flag);  // counted
void gi_psln(const int32_t& ltype);   // counted
void gi_psedt(const int32_t& etype);
void gi_pslwsc(const float& scale);
void gi_psewsc(const float& factor);  // edge width scale factor
void gi_psmk(const int32_t& mtype);                         // marker size scale 2.0 first
void gi_pstxpr();                                           // text precision 2 (stroke)
void gi_pstxpr(const int32_t& prec);                        // text precision 0, 1 or 2
void gi_pstxfn(const int32_t& wkid, const int32_t& font);   // counted
void gi_pstxal(const int32_t& horiz, const int32_t& vert);  // counted
// Character height (counted), then the hardcopy text line width (giscreen.cpp).
void gi_pschh(const float& height);
void gi_pschxp(const float& factor);   // counted
void gi_pschsp(const float& spacing);  // counted
void gi_pxstlw(const float& width);    // counted
void gi_psatal(const int32_t& horiz, const int32_t& vert);
void gi_psatch(const float& height);
void gi_pspkid(const int32_t& pickid);  // counted
void gi_pads(const int32_t& n, const int32_t* names);
void gi_pres(const int32_t& n, const int32_t* names);
// Highlight representation; the method is passed as 0.
void gi_pxshlr(const int32_t& wkid, const int32_t& ci, const int32_t& method, const int32_t& hci);

// ---- transformations -------------------------------------------------------------------
void gi_pslmt(const GiMx3 m, const int32_t& ctype);  // counted
void gi_pslmt3(const GiMx4 m, const int32_t& ctype);
void gi_psgmt(const GiMx3 m);
void gi_psgmt3(const GiMx4 m);
void gi_ptr(const float& dx, const float& dy, int32_t& err, GiMx3 m);
void gi_ptr3(const float& dx, const float& dy, const float& dz, int32_t& err, GiMx4 m);
void gi_psc(const float& fx, const float& fy, int32_t& err, GiMx3 m);
void gi_psc3(const float& fx, const float& fy, const float& fz, int32_t& err, GiMx4 m);
void gi_pbltm(const float& x0, const float& y0, const float& dx, const float& dy, const float& phi,
              const float& fx, const float& fy, int32_t& err, GiMx3 m);
void gi_pbltm3(const float& x0, const float& y0, const float& z0, const float& dx, const float& dy,
               const float& dz, const float& phx, const float& phy, const float& phz,
               const float& fx, const float& fy, const float& fz, int32_t& err, GiMx4 m);
void gi_pcom(const GiMx3 a, const GiMx3 b, int32_t& err, GiMx3 m);
void gi_pcom3(const GiMx4 a, const GiMx4 b, int32_t& err, GiMx4 m);
void gi_ptp3(const float& x, const float& y, const float& z, const GiMx4 m, int32_t& err, float& xo,
             float& yo, float& zo);
void gi_pevom(const float& vrx, const float& vry, const float& vupx, const float& vupy,
              int32_t& err, GiMx3 m);
void gi_pevom3(const float& vrx, const float& vry, const float& vrz, const float& vpnx,
               const float& vpny, const float& vpnz, const float& vupx, const float& vupy,
               const float& vupz, int32_t& err, GiMx4 m);
void gi_pevmm(const float win[4], const float vp[4], int32_t& err, GiMx3 m);
// The leading argument is not passed on.
void gi_pevmm3(const int32_t& lead, const float win[4], const float vp[6], const int32_t& pjtype,
               const float& prpx, const float& prpy, const float& prpz, const float& vpld,
               const float& bpld, const float& fpld, int32_t& err, GiMx4 m);
void gi_idmx3(GiMx3 m);
// 3 x 3 homogeneous 2-D matrix widened to 4 x 4, and back.
void gi_mxcopy1(const GiMx3 src, GiMx4 dst);
void gi_mxcopy2(const GiMx4 src, GiMx3 dst);

// ---- views and posting -----------------------------------------------------------------
void gi_psvtip(const int32_t& wkid, const int32_t& viewi, const int32_t& rviewi,
               const int32_t& relpri);
void gi_pxsvtop(const int32_t& wkid, const int32_t& viewi, const int32_t& rviewi,
                const int32_t& relpri);
void gi_pxpostv(const int32_t& wkid, const int32_t& viewi, const int32_t& strid, const float& prio);
void gi_pxupostv(const int32_t& wkid, const int32_t& viewi, const int32_t& strid);
// Mode 1 posts the structure on the view (recorded in its screen area), any other mode
// unposts it. Returns 1 (nothing called) for view or structure 0, 0 when the view's screen-
// area record is free (nothing called), else 0 after the call.
int32_t gi_postvw(const int32_t& mode, const int32_t& viewi, const int32_t& strid,
                  const float& prio);
void gi_pxqwvpo(const int32_t& wkid, const int32_t& strid, const int32_t& n, int32_t& err,
                int32_t& count, int32_t* list);

// ---- workstation -----------------------------------------------------------------------
void gi_pswkw3(const int32_t& wkid, const float lim[6]);
// Viewport in metres, converted to device units; z 0 to 65535.
void gi_pswkv3(const int32_t& wkid, const float& xmin, const float& xmax, const float& ymin,
               const float& ymax);
void gi_pscmd(const int32_t& wkid, const int32_t& model);
void gi_psivft(const int32_t& wkid, const int32_t& isn, const int32_t* is, const int32_t& esn,
               const int32_t* es);
void gi_pspkft(const int32_t& wkid, const int32_t& pkdnr, const int32_t& isn, const int32_t* is,
               const int32_t& esn, const int32_t* es);
void gi_pshlft(const int32_t& wkid, const int32_t& isn, const int32_t* is, const int32_t& esn,
               const int32_t* es);
// The workstation type index kept in PHSTAT in place of the type the library reports.
void gi_pqwkc(const int32_t& wkid, int32_t& err, int32_t& conid, int32_t& typeidx);
// Take a type index and pass the workstation type PHSTAT keeps for it.
void gi_pqcf(const int32_t& typeidx, int32_t& err, int32_t& ncoli, int32_t& cola, int32_t& npci);
void gi_pqwksl(const int32_t& typeidx, int32_t& err, int32_t& mplbte, int32_t& mpmbte,
               int32_t& mtxbte, int32_t& minbte, int32_t& medbte, int32_t& mpai, int32_t& mcoli,
               int32_t& mvte);
void gi_pqplf(const int32_t& typeidx, const int32_t& n, int32_t& err, int32_t& nlt, int32_t& lt,
              int32_t& nlw, float& nomlw, float& rlwmin, float& rlwmax, int32_t& nppli);
// Display space of a type index; for type indexes up to 3 (the index word of PHSTAT) the
// size is converted from pixels to metres (mx, my, mz receive it).
void gi_pqdsp3(const int32_t& typeidx, int32_t& err, int32_t& units, float& dx, float& dy,
               float& dz, int32_t& rx, int32_t& ry, int32_t& rz, float& mx, float& my, float& mz);
// Aperture in metres, converted to device units (half the width's share).
void gi_pxspka(const int32_t& wkid, const int32_t& pkdnr, const float& aperture);
void gi_pqdus(const int32_t& wkid, int32_t& err, int32_t& defmod, int32_t& modmod, int32_t& empty,
              int32_t& state);
// Remembers the modification mode, sets both modes and the quick-update technique.
void gi_setdus(const int32_t& wkid, const int32_t& defmod, const int32_t& modmod);
// Updates the workstation, outside quick update; a visual state that was not correct is
// reported to the window library (ordinal 21, code 23).
void gi_updwk(const int32_t& wkid, const int32_t& regfl);

// ---- placeholders ----------------------------------------------------------------------
void gi_stbqclr(const int32_t& a, const int32_t& b, int32_t& c, int32_t& d, int32_t& e);
void gi_stbqnum(const int32_t& a, int32_t& b, int32_t& c);
void gi_stbq128(const int32_t& a, const int32_t& b, int32_t& c);
void gi_stbstat(const int32_t& a, int32_t& b);
void gi_stbcas1(const int32_t& a, int32_t& b);
void gi_stbcas2(int32_t& a);
int32_t gi_stbfals();
void gi_stbnop1();
void gi_stbnop2();
void gi_noop();
void gi_markupd(const int32_t& value, const int32_t& area);
