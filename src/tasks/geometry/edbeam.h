// The beam calculator's data and its solution: support forces per load, the bending moment
// of every section as a quadratic, and the deflection line with two constants per section.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

constexpr int32_t ED_BEAMPOINTS = 23;  // point entries: the two supports and 20 loads
constexpr int32_t ED_BEAMDIST = 60;    // distributed loads after splitting
constexpr int32_t ED_BEAMSECTS = 20;   // sections of a solution
constexpr int32_t ED_COEFROWS = 50;    // rows of the moment table
constexpr int32_t ED_MATMAX = 40;      // order of the deflection system

// The data of one run of the beam calculator; nothing of it is stored in the model.
struct ED_BEAMDATA {
  ELEM_REF enda{0, 0}, endb{0, 0};       // the picked end points, A the left one
  double place[5] = {0, 0, 1, 0, 1};     // beam frame: origin, cosine, sine, view scale
  double length = 0.0;                   // L in beam units
  double supa = 0.0, supb = 0.0;         // support positions, 0 <= A < B <= L
  int32_t supcase = 1;                   // 1 cantilever, 2 fixed and simple, 3 simple, 4 fixed
  int32_t orient = 1;                    // 1 fixed end at 0 (cases 1, 2) or picked left to right
  int32_t npoints = 2;                   // point entries; 1 and 2 are the supports
  double points[ED_BEAMPOINTS][2] = {};  // position, force
  int32_t ndist = 0;
  double dist[ED_BEAMDIST][3] = {};  // from, to, intensity
  double inertia = 1.0;              // I
  double modulus = 29000000.0;       // E
  // The solution.
  int32_t nsect = 0;
  double ends[ED_BEAMSECTS] = {};
  double coef[ED_COEFROWS][3] = {};  // c0, c1, c2 of M(x) per section, sagging positive
  double defl[2 * ED_BEAMSECTS] = {};
  double r1[2][ED_BEAMDIST] = {};  // row 0 point loads, row 1 distributed loads
  double r2[2][ED_BEAMDIST] = {};
  // What the mode restores at its end.
  int32_t savedmodel = 0;
  int32_t savedkind = 0;
  int32_t savedview[2] = {0, 0};
  int32_t savedmfmode = 0;
};

// True when a picked element of the type and subtype can serve as a beam point.
bool ed_ispoint(const int32_t* typesub);

// Solves the beam. dist: nd triples; points: np pairs (1 and 2 the supports); moment
// coefficients into coef, section ends into ends (n of them), the 2n deflection constants
// into defl, the per-load support forces into r1 and r2 (their first 23 columns cleared
// first). Status 0; 1 more than 20 sections or a singular deflection system.
void ed_beamsolve(const double& length, const double& a, const double& b, const int32_t& supcase,
                  const int32_t& nd, const int32_t& np, const double (*dist)[3],
                  const double (*points)[2], const double& inertia, const double& modulus,
                  int32_t& n, double* ends, double (*coef)[3], double* defl,
                  double (*r1)[ED_BEAMDIST], double (*r2)[ED_BEAMDIST], int32_t& status);

// Inverts the matrix of the order (1 to 40) held in a 40 x 40 table, row by row, in place
// with full pivoting. Status 0; 1 when a pivot falls below 1e-6 (or the order is out of
// range); the table then holds finite values of the part done.
void ed_matinv(double (*m)[ED_MATMAX], const int32_t& order, int32_t& status);
