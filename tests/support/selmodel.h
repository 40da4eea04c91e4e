// A synthetic model for the selection tests: a root element with its directory, main
// views, second views and view containers with view records, each owner with member
// lists of a few list kinds. Members are linked at the end of their lists, so the
// creation order of the members of one (owner, list kind) is their chain order.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "model/model.h"
#include "modelfile/mfstore.h"
#include "support/model_checker.h"

struct SelModel {
  int32_t h = 0;
  ELEM_REF root{0, 0};
  std::vector<int32_t> mains, seconds, records, conts;
  std::map<int32_t, std::vector<int32_t>> contrecs;  // container -> its view records
  // (owner, list kind) -> members in chain order
  std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> members;
  std::vector<int32_t> kinds{1, 2, 13, 31};  // list kinds every owner carries
};

// The root element's directory entry n := offset.
inline void sm_setroot(SelModel& m, int32_t n, int32_t off) {
  el_putwords(m.root, 1, n, &off);
}

// A list element whose data block holds the given offsets.
inline int32_t sm_list(SelModel& m, const std::vector<int32_t>& offs) {
  ELEM_REF e = tm_newelem(m.h, 3002, 0, static_cast<int32_t>(offs.size()));
  if (!offs.empty()) el_putwords(e, static_cast<int32_t>(offs.size()), 0, offs.data());
  return e.off;
}

// An owner record with a member-table entry per list kind.
inline int32_t sm_owner(SelModel& m, int32_t type, int32_t sub) {
  ELEM_REF e = tm_newelem(m.h, type, sub, 0);
  tm_sectioned(e, 2, 4);
  int32_t st = 0;
  int32_t hint[2] = {0, 0};
  for (int32_t k : m.kinds) mf_strvprec(-1, e, k, k, hint, st);
  return e.off;
}

// A member of an owner's list, linked at the end.
inline int32_t sm_member(SelModel& m, int32_t owner, int32_t kind, int32_t type = 2,
                         int32_t sub = 0) {
  ELEM_REF e = tm_newelem(m.h, type, sub, 2);
  int32_t link[5] = {m.h, owner, kind, -1, -1};
  int32_t st = 0;
  mf_upg_view(1, e, link, st);
  m.members[{owner, kind}].push_back(e.off);
  return e.off;
}

// Builds: main views M1, M2 (root entry 0), second views S1, S2 (root entry 1),
// containers C1 [V1, V2] and C2 [V3] (root entry 15); every owner gets `per` members of
// each list kind. The record's main view is M1; words 24, 26, 27 are 0.
inline SelModel sm_build(int32_t slot, int32_t per) {
  SelModel m;
  m.h = tm_newmodel(slot);
  m.root = tm_newelem(m.h, 4000, 0, 20);
  for (int k = 0; k < 2; ++k) m.mains.push_back(sm_owner(m, 20600, 0));
  for (int k = 0; k < 2; ++k) m.seconds.push_back(sm_owner(m, 20601, 0));
  int32_t c1 = tm_newelem(m.h, 3100, 0, 0).off;
  int32_t c2 = tm_newelem(m.h, 3100, 0, 0).off;
  m.conts = {c1, c2};
  for (int k = 0; k < 3; ++k) {
    int32_t v = sm_owner(m, 20601, 20);
    el_setlink(k < 2 ? c1 : c2, ELEM_REF{m.h, v});
    m.records.push_back(v);
    m.contrecs[k < 2 ? c1 : c2].push_back(v);
  }
  for (int32_t c : m.conts) {
    ELEM_REF ce{m.h, c};
    auto& v = m.contrecs[c];
    int32_t st = 0;
    el_datresize(0, ce, static_cast<int32_t>(v.size()), st);
    el_putwords(ce, static_cast<int32_t>(v.size()), 0, v.data());
  }
  sm_setroot(m, 0, sm_list(m, m.mains));
  sm_setroot(m, 1, sm_list(m, m.seconds));
  sm_setroot(m, 15, sm_list(m, m.conts));
  std::vector<int32_t> owners;
  for (auto* v : {&m.mains, &m.seconds, &m.records})
    owners.insert(owners.end(), v->begin(), v->end());
  for (int32_t o : owners)
    for (int32_t k : m.kinds)
      for (int i = 0; i < per; ++i) sm_member(m, o, k, 2, static_cast<int32_t>(i % 3));
  int32_t* rec = md_recptr(m.h);
  rec[MR_MAINVIEW] = m.mains[0];
  rec[MR_AUXVIEW] = rec[MR_VIEWCONT] = rec[MR_VIEWREC] = 0;
  md_select(m.h);
  return m;
}
