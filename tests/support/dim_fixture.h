// A model with a main view (the text model, after blkall) in which dimensions are built
// as the engine builds them: each member made through el_newrec and listed in the
// dimension's member list through el_insrels, so that the dimension holds its members and
// each member its back reference. Further models may be single or double precision.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "annotation/dimca.h"
#include "annotation/dimelem.h"
#include "annotation/dimrecomp.h"
#include "base/blkall.h"
#include "model/complist.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/elhdr.h"
#include "model/root.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupgdesc.h"
#include "support/txt_fixture.h"

// One member of a dimension: element type (2 line, 3 arc, 12 conic piece, 1002 text, any
// other element type as it comes; 0 an empty slot), subtype and its data values (a line's
// value 3 is its start parameter).
struct DimMember {
  int32_t type = 0;
  int32_t sub = 0;
  std::vector<double> values = {};
};

inline DimMember dm_line(int32_t sub, double v3 = 0.0) {
  return DimMember{2, sub, {0.0, 1.0, 0.0, v3, v3 + 1.0}};
}
inline DimMember dm_arc(int32_t sub) {
  return DimMember{3, sub, {0.0, 0.0, 1.0, 0.0, 1.0}};
}
inline DimMember dm_conic(int32_t sub) {
  return DimMember{12, sub, {1.0, 0.0, 1.0, 0.5, 0.0}};
}
inline DimMember dm_text(int32_t sub) {
  return DimMember{1002, sub, {0.0, 0.0}};
}
inline DimMember dm_gap() {
  return DimMember{};
}

// A dimension of the type and kind as the regeneration builds it from a description (its
// DIM_DESCLEN slots, the missing ones 0); status 0 is expected.
inline ELEM_REF dm_built(int32_t type, int32_t kind, std::vector<double> desc) {
  desc.resize(DIM_DESCLEN, 0.0);
  dimca.dtype = type, dimca.kind = kind;
  dim_initca();
  dimca.pos[0] = desc[0], dimca.pos[1] = desc[1];
  if (kind <= 7) dimca.dir[0] = desc[7], dimca.dir[1] = desc[8];
  dimca.regen = 1;
  ELEM_REF d{0, 0};
  int32_t st = -1;
  dim_recompute(1, type, kind, desc.data(), d, st);
  dimca.regen = 0;
  EXPECT_EQ(st, 0) << type << "/" << kind;
  return d;
}
// One part of a dimension by role (DIMP_*), and the five values of a line or arc.
inline ELEM_REF dm_part(const ELEM_REF& d, int32_t role) {
  ELEM_REF p[DIMP_COUNT];
  int32_t st = 0;
  el_dimparts(d, p, st);
  return p[role];
}
inline std::vector<double> dm_vals(const ELEM_REF& e) {
  std::vector<double> v(5, 0.0);
  el_getpts(e, 5, 0, v.data());
  return v;
}

class DimModel : public TxtModel {
 protected:
  void SetUp() override {
    blkall();
    TxtModel::SetUp();
    notes_list();
  }

  // The main view's list of element kind 21, where notes (texts of subtypes 50-52) go.
  void notes_list() {
    int32_t hint[2] = {0, 0}, st = 0;
    mf_strvprec(-1, view, 21, 1, hint, st);
    ASSERT_EQ(st, 0);
  }

  // Another model, made current in a slot: precision 0 single, 1 double; root, view list
  // and main view as the first one has them.
  void open_model(int32_t precision, int32_t slot) {
    h = tm_newmodel(slot, precision);
    ASSERT_NE(h, 0);
    md_select(h);
    hdrrec = ELEM_REF{0, 0};
    int32_t st = 0, idx = 0;
    const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
    el_create(rd, 20, root, idx, st);
    const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
    el_create(ld, 0, vlist, idx, st);
    md_setrootent(1, 1, root, vlist, 0, st);
    ASSERT_EQ(st, 0);
    int32_t pos = 0;
    el_createfull(0, 0, view, pos, st);
    ASSERT_EQ(st, 0);
    notes_list();
  }

  // An element of the current model through el_newrec.
  ELEM_REF element(int32_t type, int32_t sub, const std::vector<double>& values) {
    const int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0};
    const std::vector<double> v = values.empty() ? std::vector<double>{0.0} : values;
    int32_t id = 0, st = 0;
    ELEM_REF r{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, r, st);
    EXPECT_EQ(st, 0) << "element " << type << "/" << sub;
    return r;
  }
  ELEM_REF element(const DimMember& m) { return element(m.type, m.sub, m.values); }

  // A dimension of type and kind listing the given elements in this order.
  ELEM_REF dimension(int32_t type, int32_t kind, const std::vector<ELEM_REF>& members) {
    ELEM_REF d = element(type, kind, {0.0});
    if (!members.empty()) {
      int32_t st = 0;
      el_insrels(d, static_cast<int32_t>(members.size()), -1, members.data(), st);
      EXPECT_EQ(st, 0);
    }
    return d;
  }

  // A dimension built from member descriptions; made receives the members in slot order
  // (offset 0 for an empty slot). Empty slots stand where the list puts them.
  ELEM_REF dimension(int32_t type, int32_t kind, const std::vector<DimMember>& list,
                     std::vector<ELEM_REF>* made = nullptr) {
    std::vector<ELEM_REF> all, real;
    for (const DimMember& m : list) {
      all.push_back(m.type == 0 ? ELEM_REF{h, 0} : element(m));
      if (m.type != 0) real.push_back(all.back());
    }
    ELEM_REF d = dimension(type, kind, real);
    if (real.size() != all.size()) {
      int32_t st = 0;
      el_datresize(1, d, static_cast<int32_t>(all.size()), st);
      EXPECT_EQ(st, 0);
      int32_t* b = el_datablk(d);
      for (std::size_t i = 0; i < all.size(); ++i) b[2 + i] = all[i].off;
    }
    if (made != nullptr) *made = all;
    return d;
  }

  // A composite curve (3011/1) that holds one group (3009) of ten straight segments along
  // the x axis from 0 to 10, segment k from x = k - 1 to k, so that positions and lengths
  // along it are exact. Conic pieces of it are appended to its member list.
  ELEM_REF straight_curve() {
    std::vector<double> g;
    for (int k = 0; k < 10; ++k)
      for (double w : {double(k), 0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) g.push_back(w);
    g.push_back(10.0);
    g.push_back(0.0);
    const ELEM_REF grp = element(3009, 0, g);
    const ELEM_REF owner = element(3011, 1, {0.0});
    int32_t st = 0;
    el_insrels(owner, 1, 0, &grp, st);
    EXPECT_EQ(st, 0);
    return owner;
  }

  // The member words of an element's data block.
  std::vector<int32_t> slots(const ELEM_REF& e) {
    std::vector<int32_t> v;
    const int32_t n = el_datlen(e);
    const int32_t* b = el_datablk(e);
    for (int32_t k = 0; k < n; ++k) v.push_back(b[2 + k]);
    return v;
  }
};
