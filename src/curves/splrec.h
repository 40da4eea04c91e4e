// Spline curve records (SPLREC): a packed run of 32-bit words built of nested blocks,
// held in an element's data block or inline in a caller's holder (SPLHOLD). Creation,
// header, range, knot and point access, span search and walks, the block primitives and
// small point helpers.
//
// SPLHOLD is a caller's word array of 12 + word 2 words:
//   0, 1  element reference of the element that holds the record (1, 0: inline)
//   2     room of the inline area in words, counted from word 12
//   3-10  type descriptor copied at inline creation
//   12-   the inline record
// Every operation resolves the holder through crv_resolve, which checks the record
// against the block it lies in; a record that fails reads as empty (counts 0, getters
// give zeros), writers store nothing and growth gives status 11.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Holder words.
enum : int32_t { SH_HDL = 0, SH_OFF = 1, SH_ROOM = 2, SH_DESC = 3, SH_REC = 12 };
// Record words.
enum : int32_t {
  SR_HDR = 0,     // kind 2, id 1
  SR_ALLOC = 1,   // allocated length
  SR_USED = 2,    // used length
  SR_OFFTBL = 4,  // offset table: kind 3, id 2, length 8
  SR_OHDR = 6,    // offset of the curve header
  SR_ORANGE = 7,  // offset of the parameter range
  SR_OKNOT = 8,   // offset of the first knot
  SR_OCOORD = 9,  // offset of the first coordinate
};
// Curve header words, relative to the header offset.
enum : int32_t { CH_ORDER = 0, CH_DIM = 1, CH_N = 3, CH_CAP = 4 };

// A resolved record: its first word and what the checks read from it.
struct SPLREC {
  int32_t* rec = nullptr;  // nullptr: the holder names no sound record
  ELEM_REF elem{0, 0};     // holding element; off 0 for an inline record
  int32_t room = 0;        // words the record may take (data block or inline area)
  int32_t k = 0, kind = 0, dim = 0, n = 0, cap = 0;
  int32_t ohdr = 0, orange = 0, oknot = 0, ocoord = 0;
};

// Resolves and checks the holder's record; false (and r.rec nullptr) when it is unsound.
bool crv_resolve(const int32_t* hold, SPLREC& r);
// The record checks that surface records share: the words the holder names (the inline
// area or the element's data block) and the words they may take; the whole-record
// container of the given id with its used length from least words up to its allocated
// length up to room.
bool crv_recwords(const int32_t* hold, int32_t*& rec, int32_t& room);
bool crv_container(const int32_t* rec, const int32_t& room, const int32_t& id,
                   const int32_t& least);
// Record length for order k, capacity cap and dim; -1 when it does not fit a word count.
int64_t crv_reclen(int64_t k, int64_t cap, int64_t dim);

// Creation.
void crv_newrec(const int32_t& mode, int32_t* hold, const int32_t* desc, const int32_t& k,
                const int32_t& kind, const int32_t& dim, const int32_t& n, const double* knots,
                const double* pts, int32_t& status);
void crv_newcurve(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status);
void crv_new15100(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status);
void crv_new15110(const int32_t& mode, int32_t* hold, const int32_t& k, const int32_t& kind,
                  const int32_t& dim, const int32_t& n, const double* knots, const double* pts,
                  int32_t& status);
void crv_elstore(const int32_t& digit, int32_t* hold, const int32_t* desc, const int32_t& len,
                 int32_t& status);

// Access; indexes into a sound record are trusted.
void crv_gethdr(const int32_t* hold, int32_t& k, int32_t& kind, int32_t& dim, int32_t& n);
void crv_getrange(const int32_t* hold, double& lo, double& hi, double& tk, double& tn1);
// Second name of crv_getrange.
void crv_setrange(const int32_t* hold, double& lo, double& hi, double& tk, double& tn1);
// crv_getrange on a resolved record (all 0 when r.rec is nullptr).
void crv_rangeof(const SPLREC& r, double& lo, double& hi, double& tk, double& tn1);
void crv_cliprange(int32_t* hold, const double& a, const double& b);
// Second name of crv_cliprange.
void crv_getdomain(int32_t* hold, const double& a, const double& b);
void crv_getpts(const int32_t* hold, const int32_t& i, const int32_t& m, double* out);
void crv_putpts(int32_t* hold, const int32_t& i, const int32_t& m, const double* pts);
void crv_getknots(const int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m,
                  double* out);
void crv_putknots(int32_t* hold, const int32_t& i, const int32_t& j, const int32_t& m,
                  const double* knots);
// crv_putpts and crv_putknots on a resolved record (r.rec not nullptr).
void crv_putptsof(const SPLREC& r, const int32_t& i, const int32_t& m, const double* pts);
void crv_putknotsof(const SPLREC& r, const int32_t& i, const int32_t& j, const int32_t& m,
                    const double* knots);
void crv_findspan(const int32_t* hold, const double& u, int32_t& s, double& tlo, double& thi,
                  int32_t& code);
// crv_findspan on a resolved record (no span when r.rec is nullptr).
void crv_spanof(const SPLREC& r, const double& u, int32_t& s, double& tlo, double& thi,
                int32_t& code);
void crv_knotnext(const int32_t* hold, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                  double& tb);
void crv_knotprev(const int32_t* hold, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                  double& tb);
// crv_knotnext and crv_knotprev on a resolved record (no span when r.rec is nullptr). The
// three searches read only rec, oknot, k and n: a surface record gives them one direction.
void crv_nextof(const SPLREC& r, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                double& tb);
void crv_prevof(const SPLREC& r, const int32_t& s0, int32_t& s, int32_t& d, double& ta,
                double& tb);
// Anchor-based word position of the record word at offset, for an element-held record
// (0 for an inline one).
void crv_tblpos(const int32_t* hold, const int32_t& offset, int32_t& pos);
void crv_blkoffs(const int32_t* rec, const int32_t& pos, int32_t& hdr, int32_t& range,
                 int32_t& knots, int32_t& coords);

// Blocks, on a record given as its first word; positions are word offsets in it.
void blk_create(int32_t* rec, const int32_t& id, const int32_t& len);
void blk_addsub(int32_t* rec, const int32_t& cont, const int32_t& f3, const int32_t& f4,
                const int32_t& id, const int32_t& kind, const int32_t& dlen, int32_t& pos);
void blk_putwords(int32_t* rec, const int32_t& bpos, const int32_t& start, const int32_t& count,
                  const int32_t* words);
void blk_sethdr(int32_t& word, const int32_t& kind, const int32_t& id, const int32_t& f3,
                const int32_t& f4);
void blk_gethdr(const int32_t& word, int32_t& kind, int32_t& id, int32_t& f3, int32_t& f4);

// Four-double helpers.
void crv_add4(const double* a, const double* b, double* c);
void crv_sub4(const double* a, const double* b, double* c);
void crv_scale4(const double& s, const double* a, double* c);
void crv_copy4pt(const double* a, double* c);
// tol: distance tolerance and cosine of the largest angle; count > 0 points, < 0 directions.
void crv_findpt(const double* tol, const double* p, const int32_t& count, const double* list,
                int32_t& index);
void crv_affine(const int32_t& m, double* values, const double& b, const double& c,
                const double& d);
