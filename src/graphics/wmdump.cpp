/*
 * Prints window, icon, configuration, model and root records as readable text. The functions
 * ending in dmp write one record to the stream they are given and set status to 4 for a null
 * pointer and 0 otherwise. The functions ending in rc call them with stdout. With a non-zero
 * depth, the window wrapper goes on to the window's icon and model queues, and the model wrapper
 * to its root queue, both through walk, which stops a queue at its first failing record.
 */
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "graphics/wm.h"

namespace {

const char* kBar = "\n******************************************\n";

// Any non-zero value counts as set, so bit can pass a masked value without shifting it down: flags
// 6 with mask 4 gives 4, which prints ON.
const char* onoff(int32_t v) {
  return v != 0 ? "ON" : "OFF";
}
const char* yesno(int32_t v) {
  return v != 0 ? "YES" : "NO";
}
const char* bit(int32_t flags, int32_t mask) {
  return onoff(flags & mask);
}

// Addresses print in full width.
uintptr_t pv(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}
// Copies the pointer's bytes, so F can be any pointer type that is as wide as uintptr_t. The
// static_assert stops the build for other widths, where the copy would read past f or drop part of
// it.
template <typename F>
uintptr_t fv(F f) {
  uintptr_t v = 0;
  static_assert(sizeof f == sizeof v);
  std::memcpy(&v, &f, sizeof v);
  return v;
}

// The precision in %.8s ends the read after eight bytes, so the insignia needs no terminating
// zero; a zero byte before that ends the text early. The hex line also shows bytes that do not
// print.
void insig(const char* s, std::FILE* f) {
  std::fprintf(f, " insignia: %.8s\n", s);
  std::fputs(" in hex  : ", f);
  rec_dumphex(s, f);
  std::fputs("\n", f);
}

// Reads nine floats stored row by row: row 1 is m[3], m[4] and m[5].
void mx3(const float* m, std::FILE* f) {
  for (int r = 0; r < 3; ++r)
    std::fprintf(f, "  %- 12.6G  %- 12.6G  %- 12.6G\n", static_cast<double>(m[3 * r]),
                 static_cast<double>(m[3 * r + 1]), static_cast<double>(m[3 * r + 2]));
}

// The mode decides how many floats are read from m: nine for 1, sixteen for 2. For another mode
// the layout is unknown, so the number is printed and m is not touched. The title carries no line
// break, because the text after it completes the line.
void wdomx(const char* title, int32_t mode, const float* m, std::FILE* f) {
  std::fputs(title, f);
  if (mode == 1) {
    std::fputs("(2D)\n", f);
    mx3(m, f);
  } else if (mode == 2) {
    std::fputs("(3D)\n", f);
    darmxdmp(m, f);
  } else {
    std::fprintf(f, "MATRIX MODE UNRECOGNIZABLE: %d\n", mode);
  }
}

double d(float v) {
  return static_cast<double>(v);
}

// The walk of a record queue in a wrapper; status of the last lower wrapper.
template <typename R, typename W>
int32_t walk(const SLLQUE& q, const char* what, const char* rc, W lower, int32_t depth) {
  // An empty queue counts as success, so a record without children does not turn the caller's
  // status into a failure.
  if (q.head == nullptr) {
    std::printf("\n No %s records on queue\n", what);
    return 0;
  }
  std::printf("\n Dumping %s record queue:\n", what);
  // The cast below needs the queue link to be the first thing in R, since the address of the link
  // is taken as the address of the record.
  for (const SLLQEL* e = q.head; e != nullptr; e = e->next) {
    int32_t st = 0;
    // The depth is handed on unchanged, so it works as a switch and not as a level count: a depth
    // of 1 given for a window still reaches the roots of its models.
    lower(reinterpret_cast<const R*>(e), depth, st);
    // The first failure ends the walk, and the records behind it in the queue are not printed.
    if (st != 0) {
      std::fputs(" WARNING: DAR failure at lower level\n", stdout);
      std::printf(" %s return code %d\n", rc, st);
      return st;
    }
  }
  return 0;
}

}  // namespace

// Reads sixteen floats row by row, so row 2 is m[8] to m[11]. It serves the icon matrix as well as
// the matrices of a 3D window.
void darmxdmp(const float m[16], std::FILE* f) {
  for (int r = 0; r < 4; ++r)
    std::fprintf(f, "  %- 12.6G  %- 12.6G  %- 12.6G  %- 12.6G\n", d(m[4 * r]), d(m[4 * r + 1]),
                 d(m[4 * r + 2]), d(m[4 * r + 3]));
}

// The heading is written before the null test, so the message about a null pointer still shows
// which kind of record was asked for. An unknown mode is reported in the text only and leaves
// status at 0.
void darwdodmp(const WDO_REC* w, std::FILE* f, int32_t& status) {
  std::fputs(kBar, f);
  std::fputs(" DARdump: Window Record\n\n", f);
  if (w == nullptr) {
    std::fputs(" NULL ptr to window record dump rtn\n", f);
    status = 4;
    return;
  }
  DLLDUMPEL(&w->hdr, f);
  std::fprintf(f, "\n window id: %d\n", w->hdr.id);
  insig(w->insig, f);
  std::fprintf(f, " vwpt_id  : %d\n", w->vwpt_id);
  std::fprintf(f, " config_id: %d\n", w->config_id);
  const int32_t fl = w->flags;
  std::fputs(" flags:\n", f);
  std::fprintf(f, "   wpv (wdo parm variability): %s\n", bit(fl, WDO_WPV));
  std::fprintf(f, "   wps (wdo parms initialized): %s\n", yesno(fl & WDO_WPS));
  std::fprintf(f, "   problem_elements : %s\n", bit(fl, WDO_PROBLEM));
  std::fprintf(f, "   voi (vw orientation icon) : %s\n", bit(fl, WDO_VOI));
  std::fprintf(f, "   move (icon enabled)  : %s\n", bit(fl, WDO_MOVE));
  std::fprintf(f, "   wdosz (icon enabled) : %s\n", bit(fl, WDO_WDOSZ));
  std::fprintf(f, "   stretch (icon enabled) : %s\n", bit(fl, WDO_STRETCH));
  std::fprintf(f, "   see (icon enabled)   : %s\n", bit(fl, WDO_SEE));
  std::fprintf(f, "   scrl (icon enabled)  : %s\n", bit(fl, WDO_SCRL));
  // The shift is done unsigned so that a set top bit does not fill the result with ones: flags of
  // 0x80000000 print 2097152 here, not a negative number.
  std::fprintf(f, "   unused           : %d\n",
               static_cast<int32_t>(static_cast<uint32_t>(fl) >> 10));
  std::fprintf(f, " vwpt_ll: %g, %g, %g\n", d(w->vwpt_ll[0]), d(w->vwpt_ll[1]), d(w->vwpt_ll[2]));
  std::fprintf(f, " vwpt_ur: %g, %g, %g\n", d(w->vwpt_ur[0]), d(w->vwpt_ur[1]), d(w->vwpt_ur[2]));
  std::fprintf(f, " bdr_flag: %s\n", onoff(w->bdr_flag));
  std::fprintf(f, " bg_shield: %s\n", onoff(w->bg_shield));
  std::fprintf(f, " bg_colori: %d\n", w->bg_colori);
  std::fprintf(f, " hlsr_flag: %s\n", onoff(w->hlsr_flag));
  std::fprintf(f, " wdo_vsby: %s\n", onoff(w->wdo_vsby));
  std::fprintf(f, " priority: %d\n", w->priority);
  std::fputs(" mode (space): ", f);
  if (w->mode == 1)
    std::fputs("2D\n", f);
  else if (w->mode == 2)
    std::fputs("3D\n", f);
  else
    std::fprintf(f, "UNRECOGNIZABLE: %d\n", w->mode);
  std::fputs(" event_mask:\n", f);
  std::fprintf(f, "   locates (accept locates): %s\n", bit(w->event_mask, 1));
  std::fprintf(f, "   selects (accept selects): %s\n", bit(w->event_mask, 2));
  // Shows what lies above the two named bits: a mask of 7 prints ON, ON and 1.
  std::fprintf(f, "   unused           : %d\n",
               static_cast<int32_t>(static_cast<uint32_t>(w->event_mask) >> 2));
  std::fprintf(f, " pal_p (palette record ptr): %016" PRIXPTR "\n", pv(w->pal_p));
  std::fprintf(f, " xy_clip: %s\n", onoff(w->xy_clip));
  std::fprintf(f, " near_clip: %s\n", onoff(w->near_clip));
  std::fprintf(f, " far_clip: %s\n", onoff(w->far_clip));
  std::fprintf(f, " near_clip_distance: %g\n", d(w->near_clip_distance));
  std::fprintf(f, " far_clip_distance: %g\n", d(w->far_clip_distance));
  std::fprintf(f, " perspective: %s\n", onoff(w->perspective));
  std::fprintf(f, " perspective_ref_pt: %g, %g, %g\n", d(w->perspective_ref_pt[0]),
               d(w->perspective_ref_pt[1]), d(w->perspective_ref_pt[2]));
  std::fprintf(f, " view_plane_distance: %g\n", d(w->view_plane_distance));
  std::fprintf(f, " wdo_center (WC): %g, %g, %g\n", d(w->wdo_center[0]), d(w->wdo_center[1]),
               d(w->wdo_center[2]));
  std::fprintf(f, " scale: %g\n", d(w->scale));
  std::fprintf(f, " angle_x: %g\n", d(w->angle_x));
  std::fprintf(f, " angle_y: %g\n", d(w->angle_y));
  std::fprintf(f, " angle_z: %g\n", d(w->angle_z));
  std::fprintf(f, " wdo_width: %g\n", d(w->wdo_width));
  std::fprintf(f, " wdo_height: %g\n", d(w->wdo_height));
  std::fprintf(f, " view_plane_normal: %g, %g, %g\n", d(w->view_plane_normal[0]),
               d(w->view_plane_normal[1]), d(w->view_plane_normal[2]));
  std::fprintf(f, " view_plane_up    : %g, %g, %g\n", d(w->view_plane_up[0]),
               d(w->view_plane_up[1]), d(w->view_plane_up[2]));
  // Both matrices are read by the window's own mode, so a wrong mode gives one message for each of
  // them and no numbers.
  wdomx(" view_or_mx:  ", w->mode, w->view_or_mx, f);
  wdomx(" view_mapping_mx:  ", w->mode, w->view_mapping_mx, f);
  std::fprintf(f, " app_wdo_parm_size: %d\n", w->app_wdo_parm_size);
  std::fprintf(f, " app_wdo_parm_p: %016" PRIXPTR "\n", pv(w->app_wdo_parm_p));
  std::fprintf(f, "\n Icon root: %d\n", w->icon_root);
  // Only the two queues are shown from here on; the full dump of each icon and model is started by
  // darwdorc.
  std::fputs("\n Queue anchor, icon_records:\n", f);
  SLLDUMPQ(&w->icons, f);
  std::fputs("\n Queue anchor, model_records:\n", f);
  SLLDUMPQ(&w->models, f);
  std::fputs("\n End of window record dump\n", f);
  status = 0;
}

void daricndmp(const ICONREC* icn, std::FILE* f, int32_t& status) {
  std::fputs(kBar, f);
  std::fputs(" DARdump: Icon Record\n\n", f);
  if (icn == nullptr) {
    std::fputs(" NULL ptr to icon record dump rtn\n", f);
    status = 4;
    return;
  }
  SLLDUMPEL(&icn->hdr, f);
  // The order is tied to the icon ids, which start at 1: id 3 takes names[2], SEE_ICON. A new type
  // needs its name at the matching place and a wider range test below.
  static const char* names[8] = {"MOVE_ICON",     "SIZE_ICON",     "SEE_ICON",       "NO_SEE_ICON",
                                 "VW_OR_ICON_3D", "VW_OR_ICON_2D", "CONF_DRAG_ICON", "ACTIVE_ICON"};
  const int32_t t = icn->hdr.id;
  if (t >= 1 && t <= 8)
    std::fprintf(f, " Icon type: %s\n", names[t - 1]);
  else
    std::fprintf(f, " Icon type: *** UNRECOGNIZABLE: %d ***\n", t);
  insig(icn->insig, f);
  std::fputs(" Flags:\n", f);
  std::fprintf(f, "   xlate_ok : %s\n", bit(icn->flags, 1));
  std::fprintf(f, "   scale_ok : %s\n", bit(icn->flags, 2));
  std::fprintf(f, "   rotate_ok: %s\n", bit(icn->flags, 4));
  // Flags of 13 print ON, OFF, ON for the three named bits and 1 here.
  std::fprintf(f, "   unused   : %d\n",
               static_cast<int32_t>(static_cast<uint32_t>(icn->flags) >> 3));
  std::fprintf(f, " str_id: %d\n", icn->str_id);
  std::fputs(" mdl_mx:\n", f);
  // The icon matrix is always printed as 4 by 4, for the 2D icon types too.
  darmxdmp(icn->mdl_mx, f);
  std::fprintf(f, " icon_size: %g, %g, %g\n", d(icn->icon_size[0]), d(icn->icon_size[1]),
               d(icn->icon_size[2]));
  std::fprintf(f, " hang_pt: %g, %g, %g\n", d(icn->hang_pt[0]), d(icn->hang_pt[1]),
               d(icn->hang_pt[2]));
  std::fputs("\n End of icon record dump\n", f);
  status = 0;
}

void darcfgdmp(const CONFIG* c, std::FILE* f, int32_t& status) {
  std::fputs(kBar, f);
  std::fputs(" DARdump: Configuration Record\n\n", f);
  if (c == nullptr) {
    std::fputs(" NULL ptr to configuration record dump rtn\n", f);
    status = 4;
    return;
  }
  SLLDUMPEL(&c->hdr, f);
  insig(c->insig, f);
  std::fprintf(f, "\n Number of windows in configuration:%d\n", c->nwdo);
  // The count is printed as stored, but at most four entries are read: a count of 6 prints 6 and
  // lists four windows, and a negative count lists none.
  for (int32_t k = 0; k < c->nwdo && k < 4; ++k)
    std::fprintf(f, " Contains window %d\n", c->wdo[k]);
  std::fprintf(f, " icon_pt: %g, %g\n", d(c->icon_pt[0]), d(c->icon_pt[1]));
  std::fprintf(f, " config_ll: %g, %g\n", d(c->config_ll[0]), d(c->config_ll[1]));
  std::fprintf(f, " config_ur: %g, %g\n", d(c->config_ur[0]), d(c->config_ur[1]));
  std::fprintf(f, " drag_str_id: %d\n", c->drag_str_id);
  std::fprintf(f, " constrained:   x - %s,   y - %s\n", yesno(c->cons_x), yesno(c->cons_y));
  std::fputs(" Configuration codes:\n xl yb  xr yt\n", f);
  // All four rows of codes are printed, whatever the number of windows.
  for (int k = 0; k < 4; ++k)
    std::fprintf(f, "  %X  %X   %x %x\n", c->xl[k], c->yb[k], c->xr[k], c->yt[k]);
  std::fputs("\n", f);
  std::fputs("\n End of configuration record dump\n", f);
  status = 0;
}

void darmdldmp(const MDLINFO* m, std::FILE* f, int32_t& status) {
  std::fputs(kBar, f);
  std::fputs(" DARdump: Model Record\n\n", f);
  if (m == nullptr) {
    std::fputs(" NULL ptr to model record dump rtn\n", f);
    status = 4;
    return;
  }
  SLLDUMPEL(&m->hdr, f);
  insig(m->insig, f);
  // Printed as an unsigned bit pattern, so a token of -1 appears as FFFFFFFF.
  std::fprintf(f, " token : %08X \n ", static_cast<unsigned>(m->token));
  std::fprintf(f, " DP    : %016" PRIXPTR " \n ", fv(m->dp));
  std::fprintf(f, " PP    : %016" PRIXPTR " \n ", fv(m->pp));
  std::fputs("\n End of model record dump\n", f);
  status = 0;
}

void darrtdmp(const ROOTREC* r, std::FILE* f, int32_t& status) {
  std::fputs(kBar, f);
  std::fputs(" DARdump: PHIGS root record\n\n", f);
  if (r == nullptr) {
    std::fputs(" NULL ptr to root record dump rtn\n", f);
    status = 4;
    return;
  }
  SLLDUMPEL(&r->hdr, f);
  std::fprintf(f, "\n PHIGS structure ID for root: %d\n", r->hdr.id);
  insig(r->insig, f);
  // The priority is shown by its stored bits and not by its value; a float of 1.0 would read
  // 3F800000.
  uint32_t bits = 0;
  std::memcpy(&bits, &r->priority, sizeof bits);
  std::fprintf(f, " Priority : %08X \n", bits);
  std::fputs("\n End of PHIGS root record dump\n", f);
  status = 0;
}

// For a null record the status 4 from darwdodmp stands and no queue is touched; the closing line
// is printed all the same.
void darwdorc(const WDO_REC* w, const int32_t& depth, int32_t& status) {
  darwdodmp(w, stdout, status);
  if (w != nullptr && depth != 0) {
    status = walk<ICONREC>(w->icons, "icon", "daricnrc", daricnrc, depth);
    // The models are walked even when an icon failed. Their result replaces the icon result only
    // if the model queue holds records, so an icon failure of 4 is still returned when there are
    // no models.
    const int32_t st = walk<MDLINFO>(w->models, "model", "darmdlrc", darmdlrc, depth);
    if (w->models.head != nullptr) status = st;
  }
  std::fputs("\n End of window record DAR dump\n", stdout);
}

// Icons have no queue below them, so the depth goes unused; the parameter stays because walk calls
// each lower wrapper with the same three arguments.
void daricnrc(const ICONREC* icn, const int32_t& /*depth*/, int32_t& status) {
  daricndmp(icn, stdout, status);
  std::fputs("\n End of icon record DAR dump\n", stdout);
}

// The windows of a configuration are known here by number only, so there is nothing to follow and
// the depth is ignored.
void darcfgrc(const CONFIG* c, const int32_t& /*depth*/, int32_t& status) {
  darcfgdmp(c, stdout, status);
  std::fputs("\n End of configuration record DAR dump\n", stdout);
}

// With a non-zero depth the status comes from the root walk, which gives 0 for a model without
// roots. With depth 0 it stays as darmdldmp set it.
void darmdlrc(const MDLINFO* m, const int32_t& depth, int32_t& status) {
  darmdldmp(m, stdout, status);
  if (m != nullptr && depth != 0)
    status = walk<ROOTREC>(m->roots, "root", "darrtrec", darrtrec, depth);
  std::fputs("\n End of model record DAR dump\n", stdout);
}

// The roots are the lowest level of the walk, so their status goes straight back through walk to
// the model wrapper.
void darrtrec(const ROOTREC* r, const int32_t& /*depth*/, int32_t& status) {
  darrtdmp(r, stdout, status);
  std::fputs("\n End of root record DAR dump\n", stdout);
}
