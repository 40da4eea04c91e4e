// Window layouts and views of the session: the layout presets and the layouts stored in a
// model (wmlayout.cpp), the view and viewport setters (wmvwset.cpp). The session window
// state lives in PHSTAT (ses_* words, bd_graphics.h).
//
// Stored layout element (data words): word 0 the number of entries, then the entries back to
// back. Entry word 0: layout kind << 16 | length in words; 1-2 icon point, 3-4 lower corner,
// 5-6 upper corner (floats), 7 the four window spaces packed first window in bits 24-31;
// then per window of the kind 4 words (space 1) or 17 words (any other space).
#pragma once

#include <cstdint>

#include "base/sllqueue.h"
#include "model/mdtab.h"  // addr32

constexpr int32_t WM_VIEWWORDS = 17;  // words of one window's view record

// Windows of layout kind 1-8 (0 for any other kind).
int32_t wm_laycount(int32_t kind);
// Words of a stored entry of that kind and those spaces.
int32_t wm_layentlen(int32_t kind, const int32_t spaces[4]);

// Checks a stored layout block of len words: the count fits, every entry's length fits the
// block and equals 8 plus what its spaces imply, its kind is 1-8, its spaces 0-2. Returns 1
// for a sound block, 0 for a damaged one. For a sound block, count receives the number of
// entries and, when entry (1-based) is 1..count, start its first word (else -1).
int32_t wm_laycheck(const int32_t* data, int32_t len, int32_t entry, int32_t& count,
                    int32_t& start);

// One layout entry (wm_laycfg): views hold 4 x 17 words.
void wm_laycfg(const int32_t& space, const int32_t& source, const int32_t& code,
               const int32_t& entry, int32_t& ecount, int32_t& kind, float icon[2], float ll[2],
               float ur[2], int32_t spaces[4], int32_t* views, int32_t& status);
// Stores one layout entry for a layout code (operation 1 only entry, 2 append, 3 replace
// entry index). Container kind as for el_getorcreate.
void wm_putlayout(const int32_t& ckind, const int32_t& op, const int32_t& code, int32_t& index,
                  const int32_t& kind, const float icon[2], const float ll[2], const float ur[2],
                  const int32_t spaces[4], const int32_t* views, int32_t& status);
// Changes parts of a 2-D window's view: mask 4 centre, 2 angle, 1 scale.
void wm_refitvw(const int32_t& wdoid, const int32_t& mask, const float& scale, const float& angle,
                const float centre[2], int32_t& status);

// ---- views (wmvwset.cpp) -------------------------------------------------------------
void WMSETVPT(const int32_t& wdoid, const float* ll, const float* ur, int32_t& status);
void WMSETVW2(const int32_t& wdoid, const float* view, const int32_t& count, const int32_t* parms,
              int32_t& status);
void WMSETVW3(const int32_t& wdoid, const float* view, const int32_t& count, const int32_t* parms,
              int32_t& status);
void WMQVW3D(const int32_t& wdoid, const int32_t& max, float* view, int32_t& count, int32_t* parms,
             int32_t& status);
void WMSETCFX(const int32_t& cfgid, const float* icon, const float* ll, const float* ur,
              int32_t& status);
// Shows the drawing-context message 24020 with two numbers: the scale divided by the
// session's units per inch, and for space 1 the angle reduced modulo 2 pi in degrees (0 for
// space 2).
void wm_setvwctx(const int32_t& space, const int32_t& wdoid, const float& scale,
                 const float& angle, int32_t& status);
void wm_qscrsz(float& width, float& height);
// The window manager's empty query: asks nothing and answers nothing.
void wm_noop();
void wm_wlset(const int32_t& wk, const int32_t& device, const int32_t& mode, const int32_t& echo);
void wm_wltext(const int32_t& wk, const int32_t& device, const int32_t& strdev, const char* initial,
               const int32_t& prompt, const float* area, const int32_t& bufsize,
               const int32_t& cursor);

// ---- activation and the overview window (wmact.cpp) ---------------------------------
// Structure id of the overview frame drawn last, 0 none.
extern int32_t wm_framestr;
void WMACTWDO(const int32_t& wdoid, int32_t& status);
void WMSETMLT(const int32_t& flag, int32_t& status);
void WMSETOVW(const int32_t& wdoid, int32_t& status);
// Display routine of the overview model record (token 1).
void wm_ovwdraw(int32_t* token, int32_t* code);
// Second routine of the overview model record: status 0, nothing else.
void wm_nopp(int32_t* unused, int32_t* status);

// ---- queries and models of session windows (wmquery.cpp) ----------------------------
// The second window of the slot whose main window is wdoid, else 0 (also returned).
int32_t wm_fndwdo(const int32_t& wdoid, int32_t& second);
// Non-zero: the multi-window model mark := the current page's pointer; 0 clears it.
void wm_setmdlflg(const int32_t& sw);
void wm_qmdlflg(addr32& mark);
// Drag-echo code to the window library: 0 -> 2, 1 -> 3, 6 -> 4, 7 -> 5, 8 -> 6.
void wm_winkey(const int32_t& code);
// 1 when the window-set marker exists and is not empty (an empty one is removed).
void wm_qwndset(int32_t& present);
// Moves the session from a window (0: that of the last pick or position input) to the
// current window's model page.
void wm_rstview(const int32_t& wdoid);
// The number of window model starts (mf_startwin) by wm_rstview and the last key started.
extern int32_t wm_startwincalls, wm_startwinkey;

// ---- session layouts (wmsess.cpp) ---------------------------------------------------
// Shows every loaded model in the windows: mode 0 also the current model's view; status 2
// for another mode.
void wm_shwmdl(const int32_t& mode, const int32_t& count, const int32_t* ids, int32_t& status);
// Builds the session layout of a code from the stored layout (source 1) or the preset (2).
void wm_laywdo(const int32_t& source, const int32_t& code, int32_t& status);
// Stores the layout: mode 1 one window (id), mode 2 the configuration (id) with the slots.
void wm_savlay(const int32_t& mode, const int32_t& id, const int32_t& code, const int32_t& kind,
               int32_t& status);
void wm_delall(int32_t& status);
// The drawing area of the session windows in screen units (x from, to, y from, to) and its
// width and height.
struct WM_LAYGEO {
  float x0, x1, y0, y1, W, H;
};
WM_LAYGEO wm_laygeo();
// Rectangles (x from, x to, y from, y to) of the windows of a layout kind (1-6, any other
// kind one window) in the extent e (x from, to, y from, to) split at the point p.
void wm_layrects(int32_t kind, const float e[4], const float p[2], float r[4][4]);
// Gives the window of rectangle r a 2-D view of that size, angle and centre with its
// fraction of the graphics area, u being the units per inch.
void wm_layview(int32_t id, const float r[4], const float& size, const float& angle,
                const float& cx, const float& cy, const float& u, int32_t& status);
// Window layout command: 1-6 a layout, 7 the auxiliary, 8 the overview window.
void wm_wdocmd(const int32_t& disp, const int32_t& code, int32_t& status);
// The windows of a model: mode 1 after a model was read, 2 a new empty window.
void wm_cfgmdl(const int32_t& mode, int32_t& status);

// ---- fitting (wmfit.cpp) ------------------------------------------------------------
// The scale and centre that make the current window show the rectangle (the scale kept
// within the view task's zoom limits, VWCOM); a window without
// its units-per-inch parameter (or 0 there) keeps its scale and centre.
void wm_fitrect(const double& x1, const double& y1, const double& x2, const double& y2,
                float& scale, float centre[2]);
// Model information: a flag byte 91, b set-member byte 90, c model record word 20 (handle 0
// the current model; all 0 without a model).
void wm_qmdlinf(const int32_t& handle, int32_t& a, int32_t& b, int32_t& c);

// ---- refresh (wmrefrsh.cpp) -----------------------------------------------------------
// The full screen refresh behind the exported refrsh: nothing without an open workstation.
void wm_refrsh();

// ---- extents (wmext.cpp) ------------------------------------------------------------
// Nesting counter of the extent computations (symbol definitions inside symbols).
extern int32_t wm_extnest;
// The chosen-element list that wm_pickset fills (the view tasks read and empty it).
struct WM_PICKEL {
  SLLQEL q;
  ELEM_REF ref;
};
extern SLLQUE wm_picklist;
// Extent of the current selection context: mode 0 displayed elements, new box; 1 add;
// 2 all elements, new box; 3 add; 4 as 0 without resetting the nesting counter. An empty
// box is (1e10, 1e10, -1e10, -1e10).
void wm_ctxext(const int32_t& mode, double& xmin, double& ymin, double& xmax, double& ymax);
// Widens the box by one element.
void wm_elmext(const ELEM_REF& e, double& xmin, double& ymin, double& xmax, double& ymax);
// Widens the box (min x, min y, max x, max y) by a circle or arc element.
void wm_arcext(const ELEM_REF& e, double box[4]);
// Fits the current window: 1 to the current model, 2 to the chosen elements, 3 as 1
// without messages.
void wm_fitall(const int32_t& mode);
// Builds the chosen-element list from the highlighted elements (mode 1 or 2: which
// highlights are removed).
void wm_pickset(const int32_t& mode);
