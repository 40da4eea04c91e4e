/* Our PHIGS library: the graphics library the engine draws through, written from what the
 * engine's callers expect of it.
 *
 * Calls use the short binding names of ISO 9592 in their binding's argument order, every
 * argument by pointer (INTEGER = int32_t, REAL = float). Where a call is a standard one it
 * follows the standard's semantics; the px extensions do exactly what their callers rely on,
 * as each one's comment says, and nothing more.
 *
 * Conventions of this library:
 *  - Matrices are float m[4][4] (or m[3][3] for 2-D) indexed m[row][column]; a point is a
 *    column vector, so a translation sits in the last column (m[0][3], m[1][3], m[2][3]).
 *  - Enumerations: edit mode 0 insert, 1 replace; composition type 0 preconcatenate
 *    (new := M x old), 1 postconcatenate (new := old x M), 2 replace; deferral mode 0 ASAP,
 *    1 BNIG, 2 BNIL, 3 ASTI, 4 WAIT; modification mode 0 NIVE, 1 UWOR, 2 UQUM; state of
 *    visual representation 0 correct, 1 deferred, 2 simulated; display surface 0 empty,
 *    1 not empty; clip indicators 0 no clip, 1 clip; view priority relation 0 higher,
 *    1 lower; reference handling of pdsn 0 delete, 1 keep; regeneration flag 0 postpone,
 *    1 perform; pick status 1 ok, 2 no pick; structure status 0 none, 1 empty, 2 not empty;
 *    open-structure status 0 none, 1 open; colour model 1 RGB; inquiry type 0 set,
 *    1 realized; interior style 0 hollow, 1 solid, 2 pattern, 3 hatch, 4 empty.
 *  - Element types (pqcets, pqets) are the standard's numbers (25 polyline colour index,
 *    28 polymarker colour index, 66 execute structure, 67 label, 70 pick identifier, ...,
 *    PHIGS_EL_* below); the extensions' elements are numbered from 101.
 *  - Element contents (pqceco, pqeco): integers first, then reals. Points are stored as all
 *    x, then all y (then all z); fill area sets and polyline sets store their end indexes as
 *    the integers; texts store their 16-bit units as the integers (native texts as the one
 *    string); transformations store 9 or 16 reals row by row and the composition type.
 *  - Strings in pqceco, pqeco, pprec and purec: `str` is one buffer of the strings one after
 *    the other, their lengths in `lstr`; for the inquiries `isl` is the buffer's size.
 *  - Data records (pprec, purec, pap, pslsr, psrfp, pscac, pssac) are int32_t words: the
 *    counts of integers, reals and strings, the integers, the reals (their bits), the string
 *    lengths, then the string bytes packed four to a word. `mldr` and `ldr` count words.
 *  - Device coordinates are pixels of the screen image (GetSystemMetrics), origin at the
 *    lower left, z from 0 to 65535. The device points of pxlocator3 and pxpick_loc are
 *    what the host window reports: pixels from the image's upper left corner, y downward.
 *  - Views 0 to 31; view 0 is the default view (identity, active) and cannot be set.
 *    Colour indexes 0 to 255 (0 to 63 or 0 to 127 on a workstation whose type was given
 *    64 or 128 indexes by phigs_set_type_colours); index 0 is the background. Up to 4 open
 *    workstations.
 *  - Every error is reported through the registered handler (default perr_log) with the
 *    standard's number: 1-7 state errors (4: something still open, 5: no open
 *    structure, 6: a structure is open), 52 workstation type,
 *    53 workstation id in use, 54 workstation not open, 103 table full, 110 colour model,
 *    113 colour index below 0, 114 view index below 0, 115 view index below 1, 150 view
 *    index beyond the view table, 151-164 viewing errors, 201 no such structure,
 *    202 no such element, 205 label not found, 206 labels not found, 208 display priority,
 *    209 pick identifier not found (pxsepp), 250 no such input device, 254 echo volume,
 *    900 storage, 2001 output size insufficient, 2002 list element not available,
 *    2003 data record, 2004 input size out of range (a negative or over-large count).
 *    Function ids below 135 are the standard's; inquiries and extensions use 1000 and up.
 */
#ifndef PHIGS_PHIGS_H
#define PHIGS_PHIGS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  PHIGS_EL_NIL = 1,
  PHIGS_EL_POLYLINE3 = 2,
  PHIGS_EL_POLYLINE = 3,
  PHIGS_EL_POLYMARKER = 5,
  PHIGS_EL_ANNO_TEXT_REL3 = 8,
  PHIGS_EL_FILL_AREA = 11,
  PHIGS_EL_FILL_AREA_SET = 13,
  PHIGS_EL_LINETYPE = 23,
  PHIGS_EL_LINEWIDTH_SCALE = 24,
  PHIGS_EL_LINE_COLR_IND = 25,
  PHIGS_EL_MARKER_TYPE = 26,
  PHIGS_EL_MARKER_SIZE_SCALE = 27,
  PHIGS_EL_MARKER_COLR_IND = 28,
  PHIGS_EL_TEXT_FONT = 29,
  PHIGS_EL_TEXT_PREC = 30,
  PHIGS_EL_CHAR_EXPAN = 31,
  PHIGS_EL_CHAR_SPACE = 32,
  PHIGS_EL_TEXT_COLR_IND = 33,
  PHIGS_EL_CHAR_HT = 34,
  PHIGS_EL_CHAR_UP_VEC = 35,
  PHIGS_EL_TEXT_PATH = 36,
  PHIGS_EL_TEXT_ALIGN = 37,
  PHIGS_EL_ANNO_CHAR_HT = 38,
  PHIGS_EL_ANNO_ALIGN = 41,
  PHIGS_EL_INT_STYLE = 43,
  PHIGS_EL_INT_STYLE_IND = 44,
  PHIGS_EL_INT_COLR_IND = 45,
  PHIGS_EL_EDGE_FLAG = 46,
  PHIGS_EL_EDGETYPE = 47,
  PHIGS_EL_EDGEWIDTH_SCALE = 48,
  PHIGS_EL_EDGE_COLR_IND = 49,
  PHIGS_EL_ADD_NAMES = 53,
  PHIGS_EL_REMOVE_NAMES = 54,
  PHIGS_EL_HLHSR_ID = 56,
  PHIGS_EL_LOCAL_TRAN3 = 57,
  PHIGS_EL_LOCAL_TRAN = 58,
  PHIGS_EL_GLOBAL_TRAN3 = 59,
  PHIGS_EL_GLOBAL_TRAN = 60,
  PHIGS_EL_MODEL_CLIP_VOL = 62,
  PHIGS_EL_MODEL_CLIP_IND = 63,
  PHIGS_EL_EXEC_STRUCT = 66,
  PHIGS_EL_LABEL = 67,
  PHIGS_EL_APPL_DATA = 68,
  PHIGS_EL_PICK_ID = 70,
  /* PHIGS PLUS attributes kept in the structure store; they do not change the picture. */
  PHIGS_EL_INT_SHAD_METH = 81,
  PHIGS_EL_REFL_PROPS = 82,
  PHIGS_EL_DCUE_IND = 83,
  PHIGS_EL_LIGHT_SRC_STATE = 84,
  PHIGS_EL_CURVE_APPROX = 85,
  PHIGS_EL_SURF_APPROX = 86,
  /* extensions */
  PHIGS_EL_X_POLYLINE_SET = 101,
  PHIGS_EL_X_CIRCLE = 102,
  PHIGS_EL_X_ARC = 103,
  PHIGS_EL_X_TEXT16 = 104,
  PHIGS_EL_X_ANNO_TEXT16 = 105,
  PHIGS_EL_X_TEXT_SKEW = 106,
  PHIGS_EL_X_TEXT_LINEWIDTH = 107,
  PHIGS_EL_X_HLINE_IND = 108,
  PHIGS_EL_X_TRANSPARENCY = 109
};

/* Signature of an error handler: error number, function id, error file name. */
typedef void (*phigs_err_handler)(int32_t* errnum, int32_t* funcid, const char* errfile);

/* ---- control and errors ---------------------------------------------------------------- */

/* Opens PHIGS; the error file is `namelen` characters of `errfile` (0: standard output).
 * memsize is accepted and not used. Error 1 when PHIGS is open already. */
void copph(const int32_t* namelen, const char* errfile, const int32_t* memsize);
void pclph(void);
/* Emergency close: closes every structure and workstation and PHIGS, reporting nothing. */
void peclph(void);
/* Error handling mode: 1 errors go to the handler, 0 they are only recorded. */
void pserhm(const int32_t* mode);
/* Inquire error handling mode: 1 on (errors go to the handler), 0 off. */
void pqerhm(int32_t* errind, int32_t* mode);
/* Installs a handler (null: the default, perr_log); the previous one into *oldh if given. */
void pset_err_hand(phigs_err_handler newh, phigs_err_handler* oldh);
/* Appends one line for the error to the error file (a runtime path, or a Win32 path on
 * drive C). */
void perr_log(int32_t* errnum, int32_t* funcid, const char* errfile);

/* ---- workstations ---------------------------------------------------------------------- */

/* Opens workstation wkid of type wtype (any positive type; 7971 and 8773 are the screen
 * types) on the connection named by namelen characters of conn. The image has the size that
 * GetSystemMetrics gives at this moment. */
void copwk(const int32_t* wkid, const int32_t* namelen, const char* conn, const int32_t* wtype);
void pclwk(const int32_t* wkid);
/* Brings the picture up to date: regfl 1 regenerates it and the visual state becomes
 * correct; 0 settles a simulated picture and leaves a deferred one deferred. */
void puwk(const int32_t* wkid, const int32_t* regfl);
/* Sets the deferral and modification modes; ASAP brings a deferred picture up to date. */
void psdus(const int32_t* wkid, const int32_t* defmod, const int32_t* modmod);
/* Display update state. A change of the picture (an edit of the structure store while any
 * structure is posted, a view, colour, filter or posting change) makes the state deferred
 * under deferral modes other than ASAP with modification modes 0 and 1 (the picture keeps
 * its old content), simulated with mode 2 (the picture shows the change at once); puwk
 * makes it correct. */
void pqdus(const int32_t* wkid, int32_t* errind, int32_t* defmod, int32_t* modmod, int32_t* dempty,
           int32_t* state);
/* A message for the operator: recorded in the call log. */
void pmsg(const int32_t* wkid, const int32_t* len, const char* msg);
/* Connection id (0) and workstation type of an open workstation. */
void pqwkc(const int32_t* wkid, int32_t* errind, int32_t* conid, int32_t* wtype);
/* Number of open workstations in *ol and, for n >= 1, the n-th one's id. */
void pqopwk(const int32_t* n, int32_t* errind, int32_t* ol, int32_t* wkid);
/* Colour facilities: the type's colour indexes (256 unless phigs_set_type_colours says
 * otherwise), colour available 1 (0 for a type phigs_set_type_colour_available made one
 * without colour), 8 predefined indexes. */
void pqcf(const int32_t* wtype, int32_t* errind, int32_t* ncoli, int32_t* cola, int32_t* npci);
/* Workstation state table lengths: bundle tables, pattern table, colour indexes (as pqcf)
 * and view table entries (32). */
void pqwksl(const int32_t* wtype, int32_t* errind, int32_t* mplbte, int32_t* mpmbte,
            int32_t* mtxbte, int32_t* minbte, int32_t* medbte, int32_t* mpai, int32_t* mcoli,
            int32_t* mvte);
/* Polyline facilities: line types (the n-th in *lt for n >= 1), line widths (continuous,
 * nominal 1.0 pixel), predefined bundles. */
void pqplf(const int32_t* wtype, const int32_t* n, int32_t* errind, int32_t* nlt, int32_t* lt,
           int32_t* nlw, float* nomlw, float* rlwmin, float* rlwmax, int32_t* nppli);
/* Display space: device units 1 (other: pixels) and the size in device and raster units.
 * Before any workstation is open the size is what GetSystemMetrics gives. */
void pqdsp(const int32_t* wtype, int32_t* errind, int32_t* dcunit, float* dx, float* dy,
           int32_t* rx, int32_t* ry);
void pqdsp3(const int32_t* wtype, int32_t* errind, int32_t* dcunit, float* dx, float* dy, float* dz,
            int32_t* rx, int32_t* ry, int32_t* rz);
/* Workstation window (NPC, x min, x max, y min, y max, z min, z max) and viewport (device
 * coordinates). The window maps onto the viewport keeping its aspect, anchored at the lower
 * left corner. */
void pswkw3(const int32_t* wkid, const float lim[6]);
void pswkv3(const int32_t* wkid, const float lim[6]);
/* Workstation transformation: update state (0), requested and current window and viewport
 * (x min, x max, y min, y max). */
void pqwkt(const int32_t* wkid, int32_t* errind, int32_t* tus, float rwindo[4], float cwindo[4],
           float rviewp[4], float cviewp[4]);
void pscmd(const int32_t* wkid, const int32_t* model);
/* Colour representation (RGB, ncc = 3 components in 0..1). */
void pscr(const int32_t* wkid, const int32_t* ci, const int32_t* ncc, const float* cspec);
/* Colour representation as set (type 0) or as the image shows it (type 1, 8 bits each);
 * ol receives 3 and cspec up to ccsbsz components. */
void pqcr(const int32_t* wkid, const int32_t* ci, const int32_t* ccsbsz, const int32_t* type,
          int32_t* errind, int32_t* ol, float* cspec);
/* Name-set filters: a primitive whose name set meets the inclusion set and not the
 * exclusion set is invisible (psivft), highlighted (pshlft: drawn twice as wide, in the
 * highlighting index of pxshli when one is set, else in the highlight colour of pxshlr)
 * or pickable by that pick device (pspkft). */
void psivft(const int32_t* wkid, const int32_t* isn, const int32_t* is, const int32_t* esn,
            const int32_t* es);
void pshlft(const int32_t* wkid, const int32_t* isn, const int32_t* is, const int32_t* esn,
            const int32_t* es);
void pspkft(const int32_t* wkid, const int32_t* pkdnr, const int32_t* isn, const int32_t* is,
            const int32_t* esn, const int32_t* es);
/* Hidden-line and hidden-surface mode, depth-cue and light-source representations: kept in
 * the workstation state; they do not change the picture. */
void pshrm(const int32_t* wkid, const int32_t* mode);
void psdcr(const int32_t* wkid, const int32_t* index, const int32_t* mode, const float refpl[2],
           const float scales[2], const int32_t* ctype, const float colr[3]);
void pslsr(const int32_t* wkid, const int32_t* index, const int32_t* type, const int32_t* ldr,
           const int32_t* datrec);
/* Light source representation as set: its type and data record (at most mldr words into
 * datrec, ldr receives the record's length); error 101 when the index was never set. */
void pqlsr(const int32_t* wkid, const int32_t* index, const int32_t* mldr, int32_t* errind,
           int32_t* type, int32_t* ldr, int32_t* datrec);
/* Light source facilities of a workstation type: the number of light source types, of
 * active lights and of light source table entries; all 0 for a type that cannot shade
 * (phigs_set_type_shading). */
void pqlsf(const int32_t* wtype, int32_t* errind, int32_t* nlst, int32_t* mxact, int32_t* mxrep);

/* ---- views ----------------------------------------------------------------------------- */

/* View representation (orientation, mapping, clip limits in NPC, clip indicators). The view
 * clip rectangle is also the view's area for the locator and for raster saves. Only the xy
 * clip acts on the picture. */
void psvwr(const int32_t* wkid, const int32_t* viewi, const float orient[3][3],
           const float map[3][3], const float clip[4], const int32_t* xyclip);
void psvwr3(const int32_t* wkid, const int32_t* viewi, const float orient[4][4],
            const float map[4][4], const float clip[6], const int32_t* xyclip, const int32_t* bclip,
            const int32_t* fclip);
/* View representation as 4 x 4 matrices; vwupd receives 0 (not pending). */
void pqvwr(const int32_t* wkid, const int32_t* viewi, const int32_t* type, int32_t* errind,
           int32_t* vwupd, float orient[4][4], float map[4][4], float clip[6], int32_t* xyclip,
           int32_t* bclip, int32_t* fclip);
/* View transformation input priority (locator and pick) and, extension, output priority
 * (drawing order: views of higher output priority are drawn over those of lower). View
 * viewi goes just above (relpri 0) or below (1) view rviewi. At first view 0 is highest,
 * then 1, 2, ... */
void psvtip(const int32_t* wkid, const int32_t* viewi, const int32_t* rviewi,
            const int32_t* relpri);
void pxsvtop(const int32_t* wkid, const int32_t* viewi, const int32_t* rviewi,
             const int32_t* relpri);
/* Extended view representation. What the callers rely on: bgflag 1 fills the view's clip
 * rectangle with colour bgcol before its structures are drawn; bdflag 1 draws a one-pixel
 * border of colour bdcol around it afterwards; any other flag value (the hardcopy's 4)
 * draws neither. a, b, w and c are kept and not interpreted; the scratch words are not
 * read. */
void pxsevwr(const int32_t* wkid, const int32_t* viewi, const int32_t* a, const int32_t* b,
             const int32_t* bgflag, const int32_t* bgcol, const int32_t* scratch1,
             const int32_t* bdflag, const int32_t* bdcol, const int32_t* scratch2, const float* w,
             const int32_t* c);
/* The four values that pxsevwr set (start values 0, 0, 0, 1). */
void pxqevwr(const int32_t* wkid, const int32_t* viewi, int32_t* errind, int32_t* bgflag,
             int32_t* bgcol, int32_t* bdflag, int32_t* bdcol);
/* Active flag of a view: only active views are drawn and located in (start: view 0 active,
 * the others not). */
void pxsevaf(const int32_t* wkid, const int32_t* viewi, const int32_t* flag);
void pxqevaf(const int32_t* wkid, const int32_t* viewi, int32_t* errind, int32_t* flag);

/* ---- posting (extensions) ---------------------------------------------------------------- */

/* Posts a structure on one view with a priority in 0..1 (error 208 outside); posting it
 * again changes its priority. Within a view, structures of higher priority are drawn later
 * (on top); equal priorities in posting order. A structure that does not exist is created
 * empty, as the standard's posting does. */
void pxpostv(const int32_t* wkid, const int32_t* viewi, const int32_t* strid, const float* prio);
void pxupostv(const int32_t* wkid, const int32_t* viewi, const int32_t* strid);
/* Unposts every structure of one view. */
void pxupastv(const int32_t* wkid, const int32_t* viewi);
/* Views on which a structure is posted: count, and the first n view indexes into list. */
void pxqwvpo(const int32_t* wkid, const int32_t* strid, const int32_t* n, int32_t* errind,
             int32_t* count, int32_t* list);
/* Structures posted on a view in drawing order: count, and the first n ids into list. */
void pxqpostv(const int32_t* wkid, const int32_t* viewi, const int32_t* n, int32_t* errind,
              int32_t* count, int32_t* list);
/* Updates the picture of one view: here the picture is brought up to date as puwk does. */
void pxuwkv(const int32_t* wkid, const int32_t* viewi, const int32_t* flag);
/* Per-structure display words that callers set and rely on only being accepted: the
 * workstation marker value and the line-on-line mode (mode, colour index, value). */
void pxswmk(const int32_t* strid, const int32_t* value);
void pxsllm(const int32_t* strid, const int32_t* mode, const int32_t* ci, const int32_t* value);

/* ---- quick update and rasters (extensions) ----------------------------------------------- */

/* Opens a structure as popst does (a quick-update structure of the caller). */
void pxofes(const int32_t* strid);
/* Quick-update technique of every open workstation (kept; 2 on, 0 off). */
void pxsqut(const int32_t* mode);
/* Drawing target of a workstation: 1, its screen image. */
void pxqdptg(const int32_t* wkid, int32_t* errind, int32_t* target);
/* Saves a rectangle of the picture: kind 0 the clip rectangle of view viewi, kind 1 the
 * whole workstation viewport. The handle (1, 2, ...) stays valid until pxdltr. */
void pxsvtr(const int32_t* wkid, const int32_t* target, const int32_t* kind, const int32_t* viewi,
            int32_t* errind, int32_t* handle);
/* Puts a saved rectangle back where it was taken (kind 0: a is the view index, b is not
 * read), or shifted by a, b pixels (kind 1). */
void pxrstr(const int32_t* wkid, const int32_t* handle, const int32_t* target, const int32_t* kind,
            const int32_t* a, const int32_t* b, int32_t* errind);
void pxdltr(const int32_t* handle, int32_t* errind);

/* ---- workstation set-up (extensions) ----------------------------------------------------- */

/* Connection parameter text (kept). */
void pxscpa(const int32_t* wkid, const int32_t* len, const char* param);
/* Defines workstation line type ltype (negative): npat dash and gap lengths in pixels, each
 * times scales[0]; zero lengths are dropped. a, b and c are kept and not interpreted. */
void pxslnd(const int32_t* wkid, const int32_t* ltype, const int32_t* a, const int32_t* b,
            const int32_t* npat, const int32_t* c, const float* pattern, const float scales[2]);
/* Text setting value (kept). */
void pxstxt(const int32_t* wkid, const float* value);
/* Highlight representation: colour index ci is drawn as colour hci when highlighted;
 * method is kept. */
void pxshlr(const int32_t* wkid, const int32_t* ci, const int32_t* method, const int32_t* hci);

/* ---- input ------------------------------------------------------------------------------- */

/* Initialises pick device pkdnr (1 to 4): kept. Echo volume with min > max: error 254. */
void pinpk3(const int32_t* wkid, const int32_t* pkdnr, const int32_t* istat, const int32_t* ippd,
            const int32_t* pp, const int32_t* pet, const float evol[6], const int32_t* ldr,
            const int32_t* datrec);
/* Pick mode words (kept). */
void pxspkm(const int32_t* mode, const int32_t* value);
/* Pick aperture of a device: the greatest distance, in pixels, of a picked primitive from
 * the device point (start value 4). */
void pxspka(const int32_t* wkid, const int32_t* pkdnr, const float* aperture);
/* Locator at a device point: the first active view in input priority whose clip rectangle
 * holds the point (else view 0), and the world point through the inverse of that view's
 * mapping and orientation (NPC z = 0). */
void pxlocator3(const int32_t* wkid, const int32_t* lcdnr, const float dpt[2], int32_t* viewi,
                float wpt[3]);
/* Pick at a device point: the nearest visible, pickable primitive within the aperture among
 * the structures posted on the view that the locator finds. Status 1 with the path, top
 * first, each level three words (structure id, pick id, element number), at most maxdepth
 * levels; status 2 and depth 0 when none. viewi and wpt are the locator's answer. */
void pxpick_loc(const int32_t* wkid, const int32_t* pkdnr, const int32_t* maxdepth,
                const float dpt[2], int32_t* status, int32_t* depth, int32_t* path, int32_t* viewi,
                float wpt[3]);

/* ---- structures ---------------------------------------------------------------------------- */

/* Opens a structure (created when it does not exist) with the element pointer at its end. */
void popst(const int32_t* strid);
void pclst(void);
/* Deletes a structure and every reference to it; the open structure is only emptied. */
void pdst(const int32_t* strid);
/* Deletes a structure and its descendants; refhnd 1 keeps descendants referenced from
 * outside the network. */
void pdsn(const int32_t* strid, const int32_t* refhnd);
void pdas(void);
void pemst(const int32_t* strid);
/* Copies all elements of a structure into the open structure after the element pointer,
 * which ends on the last copied element (error 201 when the structure does not exist). */
void pcelst(const int32_t* strid);
/* Element pointer: set (clamped to 0..count), offset (clamped), at the next label after the
 * pointer (error 205 when there is none), at the next pick identifier after the pointer
 * (extension; error 209 when there is none). */
void psep(const int32_t* ep);
void posep(const int32_t* off);
void pseplb(const int32_t* label);
void pxsepp(const int32_t* pickid);
void pqep(int32_t* errind, int32_t* ep);
/* Deletes the element at the pointer (the pointer moves back one), a range, or the elements
 * between the next label1 and the next label2 after it (the pointer on label1). */
void pdel(void);
void pdelra(const int32_t* ep1, const int32_t* ep2);
void pdellb(const int32_t* label1, const int32_t* label2);
/* Edit mode: 0 insert after the pointer and advance, 1 replace the element at the pointer
 * (at pointer 0 the element is inserted). */
void psedm(const int32_t* mode);
void pqopst(int32_t* errind, int32_t* status, int32_t* strid);
void pqstst(const int32_t* strid, int32_t* errind, int32_t* status);
/* Type and size (integers, reals, strings) of the element at the pointer; NIL at 0. */
void pqcets(int32_t* errind, int32_t* type, int32_t* il, int32_t* rl, int32_t* sl);
void pqceco(const int32_t* iil, const int32_t* irl, const int32_t* isl, int32_t* errind,
            int32_t* il, int32_t* ia, int32_t* rl, float* ra, int32_t* sl, int32_t* lstr,
            char* str);
/* The same for element elenum of any structure. */
void pqets(const int32_t* strid, const int32_t* elenum, int32_t* errind, int32_t* type, int32_t* il,
           int32_t* rl, int32_t* sl);
void pqeco(const int32_t* strid, const int32_t* elenum, const int32_t* iil, const int32_t* irl,
           const int32_t* isl, int32_t* errind, int32_t* il, int32_t* ia, int32_t* rl, float* ra,
           int32_t* sl, int32_t* lstr, char* str);

/* ---- structure elements ------------------------------------------------------------------ */

void pexst(const int32_t* strid);
void plb(const int32_t* label);
void pap(const int32_t* ldr, const int32_t* datrec);
void pspkid(const int32_t* pickid);
void pads(const int32_t* n, const int32_t* names);
void pres(const int32_t* n, const int32_t* names);

void ppl(const int32_t* n, const float* px, const float* py);
void ppl3(const int32_t* n, const float* px, const float* py, const float* pz);
void ppm(const int32_t* n, const float* px, const float* py);
void pfa(const int32_t* n, const float* px, const float* py);
/* Fill area set: npl boundaries whose last points are ixa[0..npl-1] (1-based, cumulative). */
void pfas(const int32_t* npl, const int32_t* ixa, const float* px, const float* py);
/* Extension: npl polylines whose last points are ends[0..npl-1] (1-based, cumulative). */
void pxpls(const int32_t* npl, const int32_t* ends, const float* px, const float* py);
/* Extension: full circle. Mode 1 draws it as a curve with the polyline attributes, any other
 * mode fills it with the interior attributes; the tolerance (world units) is kept. */
void pxcrcl(const int32_t* mode, const float* cx, const float* cy, const float* r,
            const float* tol);
/* Extension: circular arc from angle a0 to a1 (radians, counter-clockwise), mode as pxcrcl. */
void pxcarc(const int32_t* mode, const float* cx, const float* cy, const float* r, const float* a0,
            const float* a1, const float* tol);
/* Extension: text of len 16-bit units at (x, y) with the text attributes. The 16-bit texts of
 * pxwtx and pxawr hold UCS-2 units stored high byte first (the first byte of a unit is its
 * high byte), whatever the machine's byte order. */
void pxwtx(const float* x, const float* y, const uint16_t* text, const int32_t* len);
/* Extension: the width along the base line of the 16-bit text of len units (as pxwtx
 * takes it) at character height chh and expansion factor chxp, in the units of chh: the
 * advance of the picture's face for the text, before its glyphs are fitted to whole pixels
 * (the drawn text may differ from it by about a pixel); 0 for an empty text or a null
 * argument. */
float pxqtxw(const uint16_t* text, const int32_t* len, const float* chh, const float* chxp);
/* Extension: annotation text of len 16-bit units at reference point (rx, ry) offset by
 * (ax, ay) in NPC, with the annotation attributes. */
void pxawr(const float* rx, const float* ry, const float* ax, const float* ay, const int32_t* len,
           const uint16_t* text);
/* Annotation text relative 3 with a native text of len bytes. */
void patr3(const float* rx, const float* ry, const float* rz, const float* ax, const float* ay,
           const float* az, const int32_t* len, const char* text);

void psplci(const int32_t* ci);
void pspmci(const int32_t* ci);
void pstxci(const int32_t* ci);
void psici(const int32_t* ci);
void psedci(const int32_t* ci);
void psln(const int32_t* ltype);
void pslwsc(const float* scale);
void psmk(const int32_t* mtype);
void psmksc(const float* scale);
void psis(const int32_t* style);
void psisi(const int32_t* index);
void psedfg(const int32_t* flag);
void psedt(const int32_t* etype);
void psewsc(const float* scale);
void pstxfn(const int32_t* font);
/* Text precision: 0 string, 1 char, 2 stroke. The picture draws a text of string precision
 * in a fixed-pitch face, one character in each cell of a row of cells along the base line:
 * a cell is the character height times the expansion wide, plus the character spacing
 * (in heights) between cells, and its glyph stands in its middle. The text point of such
 * a text is the middle of its first cell (horizontal alignment centre puts it at the
 * middle of the row, right at its end), as a character generator places characters. Texts
 * of char and stroke precision, and texts before any text precision element of the
 * traversal, are drawn in the proportional face. */
void pstxpr(const int32_t* prec);
void pschh(const float* height);
void pschxp(const float* factor);
void pschsp(const float* spacing);
void pschup(const float* ux, const float* uy);
void pstxp(const int32_t* path);
/* Text alignment: horizontal 0 normal, 1 left, 2 centre, 3 right; vertical 0 normal,
 * 1 top, 2 cap, 3 half, 4 base, 5 bottom. */
void pstxal(const int32_t* horiz, const int32_t* vert);
void psatal(const int32_t* horiz, const int32_t* vert);
void psatch(const float* height);
/* Extensions: text line width and text skew elements (kept; the skew shears the text). */
void pxstlw(const float* width);
void pxstxs(const float* skew);
/* Extensions: highlighting colour index (what the highlighting filter selects is drawn in
 * it) and transparency (kept) elements. */
void pxshli(const int32_t* ci);
void pxstry(const float* transparency);
void pslmt(const float m[3][3], const int32_t* ctype);
void pslmt3(const float m[4][4], const int32_t* ctype);
void psgmt(const float m[3][3]);
void psgmt3(const float m[4][4]);
/* 2-D modelling clipping. A half-plane is four reals: a point (x, y) and a normal (nx, ny);
 * what lies on the normal's side (or on the line) is inside. The volume is taken in the
 * modelling coordinates current at the element; op 1 replaces the volume, op 2 intersects
 * it with the one inherited. With the indicator 1 the primitives that follow are clipped to
 * the volume; both are inherited through execute structure and restored after it. */
void psmcv(const int32_t* op, const int32_t* nhs, const float* halfsp);
void psmcli(const int32_t* ind);
void pshrid(const int32_t* id);
void psism(const int32_t* method);
void psdci(const int32_t* index);
void pslss(const int32_t* nact, const int32_t* act, const int32_t* ndeact, const int32_t* deact);
void psrfp(const int32_t* ldr, const int32_t* datrec);
void pscac(const int32_t* type, const int32_t* ldr, const int32_t* datrec);
void pssac(const int32_t* type, const int32_t* ldr, const int32_t* datrec);

/* ---- data records ------------------------------------------------------------------------- */

void pprec(const int32_t* il, const int32_t* ia, const int32_t* rl, const float* ra,
           const int32_t* sl, const int32_t* lstr, const char* str, const int32_t* mldr,
           int32_t* errind, int32_t* ldr, int32_t* datrec);
void purec(const int32_t* ldr, const int32_t* datrec, const int32_t* iil, const int32_t* irl,
           const int32_t* isl, int32_t* errind, int32_t* il, int32_t* ia, int32_t* rl, float* ra,
           int32_t* sl, int32_t* lstr, char* str);

/* ---- transformation utilities (no state; errind 0 on success) ------------------------------ */

void ptr(const float* dx, const float* dy, int32_t* errind, float m[3][3]);
void ptr3(const float* dx, const float* dy, const float* dz, int32_t* errind, float m[4][4]);
void psc(const float* fx, const float* fy, int32_t* errind, float m[3][3]);
void psc3(const float* fx, const float* fy, const float* fz, int32_t* errind, float m[4][4]);
void pro(const float* angle, int32_t* errind, float m[3][3]);
/* Scale, then rotate, about the fixed point, then shift. */
void pbltm(const float* x0, const float* y0, const float* dx, const float* dy, const float* phi,
           const float* fx, const float* fy, int32_t* errind, float m[3][3]);
void pbltm3(const float* x0, const float* y0, const float* z0, const float* dx, const float* dy,
            const float* dz, const float* phx, const float* phy, const float* phz, const float* fx,
            const float* fy, const float* fz, int32_t* errind, float m[4][4]);
/* m := a x b (b applied first). */
void pcom(const float a[3][3], const float b[3][3], int32_t* errind, float m[3][3]);
void pcom3(const float a[4][4], const float b[4][4], int32_t* errind, float m[4][4]);
void ptp(const float* x, const float* y, const float m[3][3], int32_t* errind, float* xo,
         float* yo);
void ptp3(const float* x, const float* y, const float* z, const float m[4][4], int32_t* errind,
          float* xo, float* yo, float* zo);
void pevom(const float* vrx, const float* vry, const float* vupx, const float* vupy,
           int32_t* errind, float m[3][3]);
void pevom3(const float* vrx, const float* vry, const float* vrz, const float* vpnx,
            const float* vpny, const float* vpnz, const float* vupx, const float* vupy,
            const float* vupz, int32_t* errind, float m[4][4]);
/* Window (x min, x max, y min, y max) onto projection viewport (x min, x max, y min, y max
 * [, z min, z max]); pjtype 0 parallel, 1 perspective. */
void pevmm(const float win[4], const float vp[4], int32_t* errind, float m[3][3]);
void pevmm3(const float win[4], const float vp[6], const int32_t* pjtype, const float* prpx,
            const float* prpy, const float* prpz, const float* vpld, const float* bpld,
            const float* fpld, int32_t* errind, float m[4][4]);

/* ---- calls of this layer (not PHIGS routines) ----------------------------------------------- */

/* Writes the picture of an open workstation to a PNG file (written to a temporary name and
 * renamed into place). 0 done, 1 no such workstation, 2 the file could not be written. */
int32_t phigs_write_png(int32_t wkid, const char* path);
/* The colour 0xRRGGBB of one pixel of the picture (x from the left, y from the top), or -1. */
int32_t phigs_pixel(int32_t wkid, int32_t x, int32_t y);
/* Paints one pixel of an open workstation's picture with colour 0xRRGGBB (what another
 * library draws into the window); the next regeneration of the picture replaces it. 0 done,
 * 1 no such workstation, 2 outside the picture. */
int32_t phigs_paint_pixel(int32_t wkid, int32_t x, int32_t y, int32_t rgb);
/* Gives workstation type wtype 64, 128 or 256 colour indexes (256 is the default of every
 * type): pqcf and pqwksl report the count, and a workstation of that type opened afterwards
 * has that many indexes (pscr, pqcr and pxshlr refuse higher ones with error 103). 0 done,
 * 1 a type below 1 or another count. */
int32_t phigs_set_type_colours(int32_t wtype, int32_t ncolours);
/* Makes workstation type wtype one without colour (available 0: pqcf reports colour
 * available 0) or with colour again (1, the default of every type). 0 done, 1 a type below
 * 1 or another value. */
int32_t phigs_set_type_colour_available(int32_t wtype, int32_t available);
/* Makes workstation type wtype one that cannot shade (can 0: pqlsf reports no light
 * sources) or one that can (1, the default of every type). 0 done, 1 a type below 1 or
 * another value. */
int32_t phigs_set_type_shading(int32_t wtype, int32_t can);
/* Size of a workstation's picture in pixels (0 when it is not open). */
int32_t phigs_image_width(int32_t wkid);
int32_t phigs_image_height(int32_t wkid);
/* The host's window of an open workstation took a new size in pixels: the display space
 * (pqdsp3) and the picture follow it; the workstation transformation stays until it is set
 * again. 0 done, 1 no such workstation or a size below 1. */
int32_t phigs_resize(int32_t wkid, int32_t width, int32_t height);
/* The first structure id from `from` to `hi`, then from `lo` on, that names no structure or
 * an empty one (structure status 0 or 1), found without looking at the ids one by one. 0
 * found (in *strid), 1 none: every id from lo to hi names a structure holding elements. */
int32_t phigs_free_strid(int32_t lo, int32_t hi, int32_t from, int32_t* strid);
/* The call log: every call of this library as one line, its name and its arguments (numbers
 * in C-locale form, arrays as their counts, texts quoted). Off at start. */
void phigs_log_enable(int32_t on);
void phigs_log_clear(void);
int32_t phigs_log_count(void);
const char* phigs_log_line(int32_t i); /* 0-based; null when out of range */
/* The last error reported (0 none) and the number of errors reported since the reset. */
int32_t phigs_last_error(void);
int32_t phigs_error_count(void);
/* Closes everything and forgets all state, the handler and the log (for tests). */
void phigs_reset(void);

#ifdef __cplusplus
}

#include <string>
#include <vector>

/* The call log, oldest first. */
const std::vector<std::string>& phigs_log();
/* A copy of a workstation's picture as 0xRRGGBB words, row by row from the top. */
bool phigs_snapshot(int32_t wkid, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
#endif

#ifdef __cplusplus
/* ---- what the picture shows (for a host that reads the screen) ----------------------------- */

/* One primitive of a workstation's picture as it is drawn now, in drawing order. Positions are
 * pixels of the picture from its upper left corner, y downward (as the host window reports
 * them). */
struct PhigsShown {
  int32_t view = 0;   /* the view it is drawn in */
  int32_t root = 0;   /* the posted structure whose network holds it */
  float prio = 0;     /* the display priority root is posted with */
  int32_t strid = 0;  /* the structure that holds it */
  int32_t pickid = 0; /* its pick identifier */
  bool text = false;  /* a text: utf8 and the middle of each character */
  std::string utf8;
  std::vector<float> cx, cy; /* text: one point a character; else the primitive's first point */
  float height = 0;          /* text: the character height in pixels */
  /* Some of its points (for a text, the middle of some character) lie inside the
   * workstation window and the view's clip rectangle. */
  bool drawn = false;
  /* Its point (for a text, the middle of every character) lies inside them and is not
   * painted over by a solid area or a view's background drawn after it. */
  bool seen = false;
};
/* Every primitive of an open workstation's picture; false when the workstation is not open. */
bool phigs_shown(int32_t wkid, std::vector<PhigsShown>& out);

/* Where a text stands on the screen, in reading order (top to bottom, then left to right).
 * A shown text is split into items at each '/' and at each run of two or more blanks, the
 * blanks around an item left off. The n-th (from 1) seen item equal to text is taken; when no
 * seen item equals it, the n-th seen place where it stands as a whole word (not joined to a
 * letter or digit on either side) within a text. (x, y) is the middle of the character in the
 * middle of the place (pixels from the upper left), where a pick of the item lands in its own
 * cell. False when there is no such place. */
bool phigs_find_item(const std::vector<PhigsShown>& shown, const std::string& text, int32_t n,
                     int32_t& x, int32_t& y);
/* True when some seen text holds what (UTF-8). */
bool phigs_text_seen(const std::vector<PhigsShown>& shown, const std::string& what);
/* The active views of an open workstation whose clip rectangle lies inside the NPC rectangle
 * (x0..x1, y0..y1), to a thousandth of a unit; none when the workstation is not open. */
std::vector<int32_t> phigs_views_inside(int32_t wkid, float x0, float x1, float y0, float y1);
/* The distinct pairs of posted structure and pick identifier (other than 0) of the drawn
 * primitives of the given views whose structures are posted below display priority `below`:
 * the elements those views show, each once however many of the views show it. */
int32_t phigs_pick_count(const std::vector<PhigsShown>& shown, const std::vector<int32_t>& views,
                         float below);
/* True when one seen text holds every piece of pieces, in their order, none overlapping. */
bool phigs_pieces_seen(const std::vector<PhigsShown>& shown,
                       const std::vector<std::string>& pieces);
#endif

#endif /* PHIGS_PHIGS_H */
