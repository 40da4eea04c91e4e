// The save path's test that a model does not reach itself through its symbols: symbol
// definitions and instances lead to the models they come from, followed to a bounded depth.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

enum : int32_t {
  MF_REFREACHED = 301,  // the scanned model leads back to the target
  MF_REFDEEP = 302      // more than eight levels of nesting
};
constexpr int32_t MF_REFMAXDEPTH = 9;

// The model slot a model is named by: the slot held by a model-reference element (its
// first word, bits 8-15), else the handle's slot.
int32_t mf_refslot(const ELEM_REF& model);
// Scans the elements of the model for symbol definitions (type 2001) and instances (type
// 2002 of subtype 0, 1 or 10 whose designated word equals key) and follows the models they
// lead to. Status 0, 301 when one of them is target, 302 when nesting passes eight levels.
void mf_refcycle(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model,
                 int32_t& status);
// Follows one model one level deeper (302 at the ninth level).
void mf_savehelp(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model,
                 int32_t& status);
// The same check under the store's name.
void mf_refloop(const int32_t& key, const ELEM_REF& target, const ELEM_REF& model, int32_t& status);
