// The window manager: its control area WMCA, the window, icon, configuration, model and
// root records, the pending display requests, and the operations on them.
//   wmca.cpp    WMCA, WMINIT, the window-id and configuration-id pools
//   wmwdo.cpp   window records (WMGTWB, WMRTWB, WMDELWDO ...), window and configuration
//               creation (WMCRTWDO, WMCRTCFG, WMCRTSGL)
//   wmicon.cpp  icon records, the standard icons, the icon root, the ACTIVE icon
//   wmcfg.cpp   configurations (WMGTCB, WMLAYCFG, WMDELCFG ...)
//   wmmdl.cpp   models shown in windows (WMADDMDL, WMPOSTRT, WMRMVMDL ...)
//   wmdisp.cpp  display requests (wmdprq, wmupd: tavrin.h) and the display list readers
//   wmdump.cpp  the "DARdump:" dumps of the records
//   wmview.cpp  a window's view mapping, viewport moves and icon re-orientation
// Statuses: 0 success, 2 id outside its pool or display-list entry missing, 3 bad argument
// or no such record, 4 WMCA not ready, 5 no memory, 100 no free id.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/bitmap.h"
#include "base/dllqueue.h"
#include "base/sllqueue.h"
#include "graphics/gica.h"
#include "graphics/giphigs.h"
#include "tavrin.h"

constexpr int32_t WM_READY = 1;    // flag bit 0: initialised
constexpr int32_t WM_FAILED = 2;   // flag bit 1: initialisation failed
constexpr int32_t WM_MULTI = 16;   // flag bit 4: multi-window mode
constexpr int32_t WM_MAXWDO = 64;  // window ids 1-64
constexpr int32_t WM_MAXCFG = 32;  // configuration ids 1-32

// Window record flags.
constexpr int32_t WDO_WPV = 1 << 0;
constexpr int32_t WDO_WPS = 1 << 1;
constexpr int32_t WDO_PROBLEM = 1 << 2;
constexpr int32_t WDO_VOI = 1 << 4;
constexpr int32_t WDO_MOVE = 1 << 5;
constexpr int32_t WDO_WDOSZ = 1 << 6;
constexpr int32_t WDO_STRETCH = 1 << 7;
constexpr int32_t WDO_SEE = 1 << 8;
constexpr int32_t WDO_SCRL = 1 << 9;

// Icon types.
enum : int32_t {
  ICN_MOVE = 1,
  ICN_SIZE = 2,
  ICN_SEE = 3,
  ICN_NOSEE = 4,
  ICN_VWOR3D = 5,
  ICN_VWOR2D = 6,
  ICN_CFGDRAG = 7,
  ICN_ACTIVE = 8
};

// A display routine of a model record: (model token, action code), both by reference.
using WM_DPFN = TAVRIN_DPFN;

struct WDO_REC {
  DLLQEL hdr;       // id = window id
  char insig[8];    // "WDO_REC"
  int32_t vwpt_id;  // viewport id = PHIGS view index, 0 none
  int32_t config_id;
  int32_t flags;  // WDO_*
  float vwpt_ll[3];
  float vwpt_ur[3];
  int32_t bdr_flag;
  int32_t bg_shield;
  int32_t bg_colori;
  int32_t hlsr_flag;
  int32_t wdo_vsby;
  int32_t priority;
  int32_t mode;        // 1 2-D, 2 3-D
  int32_t event_mask;  // bit 0 locates, bit 1 selects
  PALREC* pal_p;
  int32_t xy_clip;
  int32_t near_clip;
  int32_t far_clip;
  float near_clip_distance;
  float far_clip_distance;
  int32_t perspective;
  float perspective_ref_pt[3];
  float view_plane_distance;
  float wdo_center[3];
  float scale;
  float angle_x, angle_y, angle_z;
  float wdo_width, wdo_height;
  int32_t sv_flag;  // saved view holds the previous 2-D view
  float sv_center[3];
  float sv_scale;
  int32_t reserved[2];
  float sv_angle;
  float sv_width, sv_height;
  float view_plane_normal[3];
  float view_plane_up[3];
  float view_or_mx[16];  // 4 x 4 row by row; 2-D windows use the first 9 as 3 x 3
  float view_mapping_mx[16];
  int32_t app_wdo_parm_size;  // words of the application parameter block
  int32_t* app_wdo_parm_p;    // owned by the record (gi_getmemp)
  int32_t sv_parm_size;
  int32_t* sv_parm_p;  // the saved view's own copy (gi_getmemp)
  int32_t icon_root;   // structure id of the icon root, 0 none
  SLLQUE icons;        // ICONREC, keyed by type
  SLLQUE models;       // MDLINFO
};

struct ICONREC {
  SLLQEL hdr;      // id = icon type
  char insig[8];   // "ICONREC"
  int32_t flags;   // bit 0 xlate_ok, bit 1 scale_ok, bit 2 rotate_ok
  int32_t str_id;  // structure id, 0 none
  float mdl_mx[16];
  float icon_size[3];
  float hang_pt[3];
};

struct CONFIG {
  SLLQEL hdr;      // id = configuration id
  char insig[8];   // "CONFIG"
  int32_t nwdo;    // windows 1-4
  int32_t wdo[4];  // window ids
  float icon_pt[2];
  float config_ll[2];
  float config_ur[2];
  int32_t drag_str_id;
  int32_t cons_x, cons_y;  // constrained along x, along y
  uint8_t xl[4], xr[4], yb[4], yt[4];
};

struct MDLINFO {
  SLLQEL hdr;     // id 0
  char insig[8];  // "MDLINFO"
  int32_t token;  // model token
  WM_DPFN dp;     // display routine
  WM_DPFN pp;     // second routine
  SLLQUE roots;   // ROOTREC
};

struct ROOTREC {
  SLLQEL hdr;      // id = structure id of the posted root
  char insig[8];   // "ROOTREC"
  float priority;  // 0 to 1
};

struct DP_REQ {
  SLLQEL hdr;     // id = window id
  char insig[8];  // "DP_REQ"
  int32_t token;
  WM_DPFN dp;
  int32_t code;  // 1-4
};

struct WMCA {
  char insig[8];  // "WMCA", zero-padded
  int32_t flags;  // WM_READY, WM_FAILED, WM_MULTI
  int32_t ovwdo;  // overview window id
  int32_t curwdo;
  int32_t curcfg;
  int32_t wkid;
  PALREC* defpal;   // copy of standard palette 1
  WDO_REC* defwdo;  // template of new windows
  BITMAP* cidpool;  // configuration ids 1-32
  BITMAP* widpool;  // window ids 1-64
  DLLQUE wdoq;      // WDO_REC, keyed by window id
  SLLQUE cfgq;      // CONFIG
  SLLQUE icnq;      // the standard icons, keyed by type
  SLLQUE dpq;       // pending DP_REQ
};
extern WMCA wmca;

// Start values: insignia "WMCA", everything else zero.
void wm_start();
// WMCA carries its insignia and is initialised (bit 0).
bool wm_ready();
// Colour k (1-18) of a palette; 0 for a null palette.
int32_t wm_colr(const PALREC* pal, int k);

// ---- control area and pools ----------------------------------------------------------
void WMINIT(const int32_t& wkid, int32_t& status);
void WIDint(int32_t& status);
int32_t WIDget(int32_t& id, int32_t& status);
void WIDret(const int32_t& id, int32_t& status);
void WIDfree(int32_t& status);
void CIDint(int32_t& status);
int32_t CIDget(int32_t& id, int32_t& status);
void CIDret(const int32_t& id, int32_t& status);
void CIDfree(int32_t& status);
// 4 x 4 identity, 16 values row by row.
void wm_idmx4(float m[16]);
// The viewport id of a window record (PHSTAT's auxiliary windows); 0 for null.
int32_t wm_wdovpid(const void* wdo);

// ---- window records ------------------------------------------------------------------
WDO_REC* wm_findwdo(int32_t id);
WDO_REC* WMGTWB(int32_t& status);
void WMRTWB(WDO_REC* wdo, int32_t& status);
void WMDELWDO(const int32_t& wdoid, int32_t& status);
// Visibility of a window (flag 0 or 1): its view representation is sent again with the
// flag; a window made visible is placed before the viewport that follows its own.
// Status 0, 3 bad flag or no such window, 4 not ready, else that of the re-placing.
void WMSETVIS(const int32_t& wdoid, const int32_t& flag, int32_t& status);
void VMRTVP(const int32_t& vpid, int32_t& status);
void WMSETWPV(const int32_t& wdoid, const int32_t& flag, int32_t& status);
void WMQCURWD(int32_t& wdoid, int32_t& status);
void WMLSTWDO(const int32_t& max, int32_t& count, int32_t* ids, int32_t& status);
void WMQVPID(const int32_t& wdoid, int32_t& vpid, int32_t& status);
void WMQVPEXT(const int32_t& wdoid, float* ll, float* ur, int32_t& space, int32_t& status);
void WMQVW2D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status);
void WMBNDVP(const int32_t& wdoid, const int32_t& mode, const int32_t& refwdo, int32_t& status);
void WMCRTWDO(int32_t& wdoid, const float* ll, const float* ur, const int32_t& space,
              int32_t& status);
void WMCRTSGL(int32_t& wdoid, const float* ll, const float* ur, const int32_t& space,
              int32_t& status);
void WMCRTCFG(int32_t& cfgid, const int32_t& count, const int32_t* ids, int32_t& status);

// ---- icons ---------------------------------------------------------------------------
ICONREC* WMGTIR(int32_t& status);
void WMRTIR(ICONREC* icn, int32_t& status);
int32_t WMMKICNS(SLLQUE* queue);
void WMSETICN(const int32_t& wdoid, const int32_t& move, const int32_t& size, const int32_t& see,
              const int32_t& scroll, int32_t& status);
void wm_hangpt(float result[3], const float& llx, const float& lly, const float& llz,
               const float& urx, const float& ury, const float& urz, const int32_t& type,
               const float& w, const float& h, const float& d);
int32_t wm_addicon(WDO_REC* wdo, const int32_t& type);
int32_t wm_remicon(WDO_REC* wdo, const int32_t& type);
int32_t wm_posticon(const int32_t& mode, WDO_REC* wdo, ICONREC* icn);
void WMSETACT(WDO_REC* wdo, const int32_t& on, int32_t& status);
int32_t wm_delicon(WDO_REC* wdo, const int32_t& type);
int32_t wm_mkactive(WDO_REC* wdo, const int32_t& type);
// The global matrix of a window's icon root: mapping x orientation (2-D widened to 4 x 4).
void wm_wdomx(const WDO_REC* wdo, int32_t& err, GiMx4 m);

// ---- configurations ------------------------------------------------------------------
CONFIG* wm_findcfg(int32_t id);
CONFIG* WMGTCB(int32_t& status);
void WMRTCB(CONFIG* cfg, int32_t& status);
int32_t WMLAYCFG(CONFIG* cfg);
void WMQCFGPT(const int32_t& cfgid, float* icon, float* ll, float* ur, int32_t& status);
void WMBNDVP2(const int32_t& cfgid, const int32_t& mode, const int32_t& refwdo, int32_t& status);
void WMDELCFG(const int32_t& cfgid, int32_t& status);
void wm_distval(float* values, int32_t* mult, int32_t& count, const float& value);
void wm_sortval(float* values, int32_t* mult, int32_t& count);
int32_t wm_addcfgicn(WDO_REC* wdo, const int32_t& type, const float& x, const float& y);

// ---- models in windows ---------------------------------------------------------------
void WMADDMDL(const int32_t& wdoid, const int32_t& token, WM_DPFN dp, WM_DPFN pp, int32_t& status);
void WMPOSTRT(const int32_t& wdoid, const int32_t& strid, const float& prio, const int32_t& token,
              WM_DPFN dp, int32_t& status);
void WMUNPOST(const int32_t& wdoid, const int32_t& strid, const int32_t& token, WM_DPFN dp,
              int32_t& status);
void WMQMDLWD(const int32_t& token, WM_DPFN dp, const int32_t& max, int32_t& count, int32_t* ids,
              int32_t& status);
void WMRMVMDL(const int32_t& wdoid, const int32_t& token, WM_DPFN dp, int32_t& status);
void wm_addmdls(const int32_t& handle, const int32_t& count, const int32_t* ids, int32_t& status);
void wm_walkmdl(const int32_t& mode, const int32_t& handle, const int32_t& count,
                const int32_t* ids, int32_t& status);
int32_t wm_addtokens(SLLQUE* entries, const int32_t& count, const int32_t* ids, WM_DPFN dp,
                     WM_DPFN pp);

// ---- display requests and the display list -------------------------------------------
extern const int32_t wm_mergetab[5][5];
void DPINIT();
// Frees every pending request without running it (start values, tests).
void wm_droppending();
void gi_deferupd(const int32_t& a, const int32_t& b);
void DPREQHND(const int32_t& c1, int32_t* a1, const int32_t& c2, int32_t* a2, const int32_t& c3,
              int32_t* a3);
void WMQMDLRC(const int32_t& wdoid, const int32_t& start, const int32_t& max, int32_t& count,
              int32_t* tokens, WM_DPFN* dps, WM_DPFN* pps, int32_t& status);
void wm_qmdlwdo(const int32_t& token, const int32_t& max, int32_t& count, int32_t* ids,
                int32_t& status);
void DPGETLST(const int32_t& token, const int32_t& max, const int32_t& start, int32_t* strids,
              int32_t* tags, int32_t& count, int32_t& status);
void DPDELLST(const int32_t& token, const int32_t& strid, int32_t& status);
void DPGETALL(const int32_t& max, const int32_t& start, int32_t* tokens, int32_t* strids,
              int32_t* tags, int32_t& count, int32_t& status);
void wm_rstmdl(const int32_t& mode, int32_t& status);

// ---- dumps ---------------------------------------------------------------------------
void darwdodmp(const WDO_REC* wdo, std::FILE* f, int32_t& status);
void daricndmp(const ICONREC* icn, std::FILE* f, int32_t& status);
void darcfgdmp(const CONFIG* cfg, std::FILE* f, int32_t& status);
void darmdldmp(const MDLINFO* mdl, std::FILE* f, int32_t& status);
void darrtdmp(const ROOTREC* rt, std::FILE* f, int32_t& status);
void darmxdmp(const float m[16], std::FILE* f);
void darwdorc(const WDO_REC* wdo, const int32_t& depth, int32_t& status);
void daricnrc(const ICONREC* icn, const int32_t& depth, int32_t& status);
void darcfgrc(const CONFIG* cfg, const int32_t& depth, int32_t& status);
void darmdlrc(const MDLINFO* mdl, const int32_t& depth, int32_t& status);
void darrtrec(const ROOTREC* rt, const int32_t& depth, int32_t& status);

// ---- window views --------------------------------------------------------------------
void wm_vwmap(WDO_REC* wdo, const float vp[6], int32_t& err);
void wm_vwmap3(WDO_REC* wdo, const float vp[6], int32_t& err);
void wm_vwsetup(WDO_REC* wdo, const float& llx, const float& lly, const float& llz,
                const float& urx, const float& ury, const float& urz, int32_t& err);
void WMDRWICN(WDO_REC* wdo);
void wm_rdrwmdl();
void wm_saveview(WDO_REC* wdo, int32_t& status);
