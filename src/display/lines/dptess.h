// Tessellation of conic segments: the control polyline that estimates a Hermite segment's
// length, and the chord output of a rational Hermite segment and of the constant-distance
// offset of a polynomial one, kept as one polyline across consecutive segments.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// The 5- and 7-point Gauss-Legendre rules on [0, 1] of the length estimates.
inline constexpr float dp_gl5x[5] = {0.0469101f, 0.2307653f, 0.5f, 0.7692347f, 0.9530899f};
inline constexpr float dp_gl5w[5] = {0.1184634f, 0.2393143f, 0.2844445f, 0.2393143f, 0.1184634f};
inline constexpr float dp_gl7x[7] = {0.0254460f, 0.1292344f, 0.2970774f, 0.5f,
                                     0.7029226f, 0.8707656f, 0.9745539f};
inline constexpr float dp_gl7w[7] = {0.0647425f, 0.1398527f, 0.1909151f, 0.2089796f,
                                     0.1909151f, 0.1398527f, 0.0647425f};

// Approximate length of (vx, vy): 0.9475436 max + 0.3924854 min of the magnitudes.
float dp_aplen(const float& vx, const float& vy);

// Position of X against A and C along the direction from X to A: 1 X at A, 2 C level with
// X, 0 A and C on opposite sides, 3 A nearer, 4 C nearer (or equal).
int32_t dp_ptside(const float* A, const float* X, const float* C);

// Control polyline of one Hermite segment: poly holds Q0..Q4 as x, y pairs; ratio is set for
// a rational segment whose tangents meet.
void dp_tessest(float* poly, float& ratio, const float* P0, const float* P1, const float* T0,
                const float* T1, const float& w0, const float& w0d, const float& w1,
                const float& w1d);

// Draws the rational Hermite segment over [t0, t1] as chords into the running polyline of
// DP_PTBUF (kind 0 first, 1 middle, 2 last of several segments, 3 the only one). P0, P1, T0
// and T1 are overwritten with the trimmed points and tangents.
void dp_hermseg(const ELEM_REF& elem, const int32_t& action, float* P0, float* P1, float* T0,
                float* T1, const float& w0, const float& w0d, const float& w1, const float& w1d,
                const float& t0, const float& t1, const int32_t& kind);

// Draws the curve at normal distance d (positive to the left) from the polynomial Hermite
// segment over [t0, t1], as dp_hermseg does.
void dp_offseg(const ELEM_REF& elem, const int32_t& action, const float& d, const float* P0,
               const float* P1, const float* T0, const float* T1, const float& t0, const float& t1,
               const int32_t& kind);

// Length of the polynomial Hermite segment over [t0, t1] by the 5-point rule, as dp_hermseg
// estimates it (exposed for the tests).
float dp_hermlen(const float* P0, const float* P1, const float* T0, const float* T1,
                 const float& t0, const float& t1);

// Chord counts, exposed for the tests: n for a piece of length L whose end points are chord
// apart (dp_hermseg without the tiny-piece rule: minimum 1; dp_offseg: minimum 2).
int32_t dp_hermchords(const float& L, const float& chord);
int32_t dp_offchords(const float& L, const float& chord);
