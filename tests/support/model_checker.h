// Test support for the element store: a fixture that starts the store from a known
// state, builders for models and elements, the model checker (structural invariants of
// a model's arrays) and the shadow model used as an oracle.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"

// Starts arena, hook table, model table and model-file words afresh and runs md_micainit.
void store_start();

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store_start(); }
};

// A new empty model in a slot (page 0): end marks 1, empty free list. Returns the handle.
int32_t tm_newmodel(int32_t slot, int32_t precision = 0);
// A new element with a data block of nvals values (zero), taking a freed header first.
// Offset 0 when room could not be reserved.
ELEM_REF tm_newelem(int32_t h, int32_t type, int32_t sub, int32_t nvals, bool dbl = false);
// The headers of model h that hold a data block (live elements).
int32_t tm_livecount(int32_t h);
// Releases the element's blocks, clears its header and puts it on the free list.
void tm_freeelem(const ELEM_REF& e);
// Gives an element a sectioned data block: directory, section 1 (fixed part of f words
// plus 2), section 3 (empty member table), section 4 (empty), section 5 (spare words).
void tm_sectioned(const ELEM_REF& e, int32_t fixed, int32_t spare);
// Appends c to e's component list and e to c's back-reference list.
void tm_addcomp(const ELEM_REF& e, const ELEM_REF& c);

// Options of the checker.
struct CheckOptions {
  std::set<int32_t> sectioned_types;  // types whose data blocks carry member tables
  bool lists = true;                  // check component and back-reference lists
  bool size = false;                  // check the size count against tm_walksize
};

// The size count that reading the model from a file would give: the model-file weights
// (mf_walkel) of its live elements, summed from a second count of 0; the model is unchanged.
int32_t tm_walksize(int32_t handle);

// Checks the invariants of the model of a handle; "" when they hold, else what failed.
std::string md_check(int32_t handle, const CheckOptions& opt = CheckOptions{});

// Checks that every real the live elements of the model hold is a finite number: the values
// of points, lines, arcs, conics, polylines (from value 1), view placements, view
// transformations, planes, fill elements (from value 4) and the groups that hold segment
// values, the real words of texts' fixed parts, and the control record of sketch lines. ""
// when they all are, else the first that is not.
std::string md_checkreals(int32_t handle);

// The shadow model: a plain description of the elements that the store should hold.
struct ShadowElem {
  int32_t type = 0;
  int32_t sub = 0;
  bool dbl = false;
  std::vector<int32_t> words;  // data block value words
  std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::vector<int32_t>>>
      props;  // (code,sub) -> (form, values)
};
struct ShadowModel {
  int32_t handle = 0;
  std::map<int32_t, ShadowElem> elems;  // by element offset
};

// Compares the store with the shadow; "" when they agree.
std::string shadow_compare(const ShadowModel& m);
// Every sub-record of an element's property block as (code, sub) -> (form, values).
std::map<std::pair<int32_t, int32_t>, std::pair<int32_t, std::vector<int32_t>>> tm_props(
    const ELEM_REF& e);
