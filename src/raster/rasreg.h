// Run-time references of raster elements. Value word 6 of a raster element holds a bitmap
// array index or the address of an image handle block; it sits in model data, so a file can
// carry any value there. The raster code registers each reference it makes for an element,
// and a word 6 is trusted only when it names a reference registered for that element.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

enum : int32_t {
  RAS_REF_NONE = 0,     // not made by the raster code for this element
  RAS_REF_BITMAP = 1,   // a decoded bitmap array (index relative to ras_arrbase)
  RAS_REF_HANDLES = 2,  // an image handle block (address value)
};

// Registers value as the element's run-time reference of the given kind (replacing any).
void ras_refput(const ELEM_REF& e, int32_t value, int32_t kind);
// The kind of value when it is the element's registered reference, else RAS_REF_NONE.
int32_t ras_refkind(const ELEM_REF& e, int32_t value);
// value when it is the element's registered reference, else 0.
int32_t ras_refword(const ELEM_REF& e, int32_t value);
// Forgets the element's reference.
void ras_refdrop(const ELEM_REF& e);
// Whether addr is a handle block registered for some element or made and not yet released.
bool ras_refhandles(int32_t addr);
// Count of handle-block references forgotten or replaced so far: a block released and another
// registered at the same address is told apart by it.
int32_t ras_refgen();
// Number of registered references.
int32_t ras_refcount();
// Start values: nothing registered.
void ras_refstart();
// The first registered reference of an element of model handle: 1 with e, value and kind,
// else 0.
int32_t ras_reffirst(int32_t handle, ELEM_REF& e, int32_t& value, int32_t& kind);
// Handle blocks made by the raster code before an element holds them (loading an image,
// duplicating handles): trusted by ras_refhandles until released.
void ras_blkput(int32_t addr);
void ras_blkdrop(int32_t addr);
