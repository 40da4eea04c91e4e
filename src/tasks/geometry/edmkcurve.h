// Conic copies of plain cubic pieces: a new conic (type 12, subtype 2) that follows a conic
// or curve container with geometry of its own, held in a new curve container (type 3011,
// subtype 1) whose value member (type 3009) stands first in its relation list.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Most points ed_ellpts gives (one piece per 10 degrees over at most two turns).
constexpr int32_t ED_ELLMAXPTS = 73;

// flag 0 makes the copy in the current model and view; flag 1 in the source's model (made
// current for the time of the call), and an associative ellipse (12/1) is sampled as
// Hermite pieces of 10 degrees. Status 0; 2 a source of another kind; 1 the source has no
// chain or its ends have no foot on the copy; or the failing store step's status (-1, -3).
// On failure nothing is left in the model and out is (0, 0).
void ed_mkcurve(const int32_t& flag, const ELEM_REF& source, const double& offset, ELEM_REF& out,
                int32_t& status);
// Writes count values at the value position of the container's value member, making the
// member (with these values) when there is none. Status 1 for a container of type 3012;
// otherwise that of the store.
void ed_mkinst(const ELEM_REF& container, const int32_t& count, const int32_t& position,
               const double* values, int32_t& status);
// ellipse: centre, semi-axis vectors u and v; angles: start and end. Writes count points
// (x, y pairs), unit tangents and chord lengths (the last 0); room for ED_ELLMAXPTS each.
// count 0 for angles that are not finite.
void ed_ellpts(const double* ellipse, const double* angles, double* points, double* tangents,
               double* chords, int32_t& count);
// A container and a new conic of Hermite pieces through count points with their unit
// tangents, each piece's tangents scaled by its chord. Status 0, 1 for fewer than two
// points, or the failing store step's; nothing is left on failure.
void ed_mkhermite(const int32_t& count, const double* points, const double* tangents,
                  const double* chords, ELEM_REF& out, int32_t& status);
