// The records of the mass-property mode: the mode's global record, a body's mass
// properties, and the sums of the accumulator that adds and subtracts bodies.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// A body: mass, centroid, moments of inertia about axes through the centroid parallel to
// the model axes, and the products of inertia about the centroid.
struct MASSREC {
  double mass = 0.0;
  double cx = 0.0, cy = 0.0, cz = 0.0;
  double ixx = 0.0, iyy = 0.0, izz = 0.0;
  double pxy = 0.0, pxz = 0.0, pyz = 0.0;
};
static_assert(sizeof(MASSREC) == 10 * sizeof(double), "MASSREC is ten reals");

// The accumulator's sums, each body weighted by w (+1 added, -1 subtracted).
struct MASSACC {
  double m = 0.0;                          // sum of w m
  double mx = 0.0, my = 0.0, mz = 0.0;     // sums of w m c
  double mxx = 0.0, myy = 0.0, mzz = 0.0;  // sums of w m c^2
  double ixx = 0.0, iyy = 0.0, izz = 0.0;  // sums of w I
  double pxy = 0.0, pxz = 0.0, pyz = 0.0;  // sums of w (P + m c c')
};
static_assert(sizeof(MASSACC) == 13 * sizeof(double), "MASSACC is thirteen reals");

struct EDPARCA_REC {
  double density = 0.0;
  double limitpos[2] = {0.0, 0.0};         // the position that chose the side of a sweep
  double projaxis[3] = {0.0, 0.0, 0.0};    // the axis point in the second view's drawing, 0
  double third[4] = {0.0, 0.0, 0.0, 0.0};  // the chain's y^3, x^3, xy^2, x^2y moments
  double saved[12] = {};                   // the final body, its density and volume
  MASSACC sums;
  MASSREC body;
  double totvol = 0.0;  // summing: the signed sum of the bodies' volumes
  double volume = 0.0;
  double extra = 0.0;  // the body step's surface figure
  ELEM_REF line1{0, 0};
  ELEM_REF line2{0, 0};
  ELEM_REF axis{0, 0};
  ELEM_REF chainview{0, 0};
  ELEM_REF secview{0, 0};
  ELEM_REF arc{0, 0};
  int32_t stepkind = 0;   // 123 the prism step, 234 the revolution step
  int32_t sweepopt = 1;   // 1 two limits, 2 one limit and a half turn, 3 a full turn
  int32_t rownum = 1;
  int32_t sumswitch = 0;  // 1 while bodies are summed
  ELEM_REF arcmarker{0, 0};
};
extern EDPARCA_REC EDPARCA;

// Mode 2 adds the body with the weight, mode 3 makes a body record of the sums (the sums
// unchanged), any other mode clears the sums.
void ed_massacc(const int32_t& mode, MASSACC& sums, MASSREC& body, const double& weight);
