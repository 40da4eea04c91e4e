// The nesting tree of the closed boundary loops of an area fill: a loop that encloses
// others becomes their parent, a loop inside another its child, loops that touch or cross
// a loop of the tree are refused. With the comparison of two loops, their edge-crossing
// test, the self-intersection test of one loop and the signed area.
//
// Loops are named by 1-based numbers in insertion order (0 = none); points are x, y pairs
// of doubles, a loop closed by the edge from its last point back to its first.
#pragma once

#include <cstdint>

constexpr int32_t AFLOOPS_MAX = 50;

struct AFLOOPS {
  int32_t root;                   // first top-level loop
  int32_t nextfree;               // number of the next inserted loop (loop count + 1)
  int32_t next[AFLOOPS_MAX];      // next sibling, by loop number - 1
  int32_t parent[AFLOOPS_MAX];    // enclosing loop
  int32_t child[AFLOOPS_MAX];     // first loop directly inside
  int32_t start[AFLOOPS_MAX];     // slot of the loop's header in AFPTS
  int32_t slots[AFLOOPS_MAX];     // the loop's slot count
  int32_t textbox[AFLOOPS_MAX];   // 1 when the loop is the box around a text
};
extern AFLOOPS afloops;

// Empties the tree; af_treeclear is its second name.
void af_treeinit();
void af_treeclear();

// Inserts the loop at header slot start with slots slots as loop number nextfree. Status 0
// inserted, 1 dropped (it touches or crosses a loop of the tree), 2 the tree holds 50
// loops, 3 the nesting is inconsistent or the loop does not lie in the store. On every
// non-zero status the tree is as before and the number is given back.
void af_looptree(const int32_t& start, const int32_t& slots, int32_t& status);

// code 0 disjoint, 1 A encloses B, 2 A lies inside B, 3 the boundaries touch or cross, 4
// the ray count is inconsistent.
void af_loopcmp(const double* a, const int32_t& na, const double* b, const int32_t& nb,
                int32_t& code);
// flag 1 when an edge of A meets an edge of B, else 0.
void af_loopcross(const double* a, const int32_t& na, const double* b, const int32_t& nb,
                  int32_t& flag);
// flag 1 when the closed polygon of n points meets itself, else 0.
void af_loopgeom(const double* p, const int32_t& n, int32_t& flag);
// Signed area, positive counter-clockwise; af_signarea is its second name.
double af_looparea(const int32_t& n, const double* p);
double af_signarea(const int32_t& n, const double* p);

// The two tolerances of the loop tests at the session's units per inch u: crossing
// (u / 10 + 1) x 8e-13 and ray (u / 10 + 1) x 1e-6, at least 2e-7.
double af_crosstol();
double af_raytol();
