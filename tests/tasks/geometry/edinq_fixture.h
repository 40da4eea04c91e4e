// The sample catalogues, the message area and a started model for the value pages of the
// geometry task; scripted inputs that look at the message area at every wait, and a reader
// of the values shown there by their labels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/blkall.h"
#include "model/create.h"
#include "model/elarray.h"
#include "model/mdrec.h"
#include "model/mdtab.h"
#include "modelfile/views/mfstart.h"
#include "modelfile/mfstore.h"
#include "modelfile/upgrade/mfupg.h"
#include "session/evseam.h"
#include "session/evstate.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/ld_fixture.h"
#include "ui/msgarea.h"

// The values of one wait: label -> numbers after it (rows 1-3 of the message area).
using EdShown = std::map<std::string, std::vector<double>>;

inline std::vector<EdShown> ed_shown;
inline std::vector<std::array<std::string, 3>> ed_rows;

// Reads the rows: a label is a run of words, the numbers after it are its values; the unit
// words "d", "m", "s", "degrees", "per", "inch" after a number belong to it.
inline EdShown ed_readrows(const std::array<std::string, 3>& rows) {
  static const std::set<std::string> units = {"d", "m", "s", "degrees", "per", "inch"};
  EdShown out;
  for (const std::string& r : rows) {
    std::istringstream in(r);
    std::string word, label;
    bool after_number = false;
    std::vector<double>* cur = nullptr;
    while (in >> word) {
      char* end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (end != word.c_str() && *end == '\0') {
        if (cur == nullptr) cur = &out[label];
        cur->push_back(v);
        after_number = true;
        continue;
      }
      if (after_number && units.count(word) != 0) continue;
      if (after_number || cur != nullptr) {
        label.clear();
        cur = nullptr;
      }
      after_number = false;
      label = label.empty() ? word : label + " " + word;
      out[label];
    }
  }
  return out;
}

// Row r (1-11) of the message area as ASCII without its trailing blanks.
inline std::string ed_rowtext(int32_t r) {
  std::string s;
  for (int c = 0; c < MS_COLS; ++c) {
    const uint16_t u = ms_row(r)[c].value();
    s.push_back(u == 0 ? ' ' : static_cast<char>(u < 128 ? u : '?'));
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline void ed_lookrows() {
  std::array<std::string, 3> rows;
  for (int32_t r = 1; r <= 3; ++r) rows[r - 1] = ed_rowtext(r);
  ed_rows.push_back(rows);
  ed_shown.push_back(ed_readrows(rows));
}

// Positions that the scripted inputs give their waits, one each, in order.
inline std::vector<std::array<double, 2>> ed_points;
inline std::size_t ed_nextpoint = 0;
// Called at every wait after the rows are read (a test's own record); none by default.
inline void (*ed_atwait)() = nullptr;

// At a wait: the rows are read, the test's record taken, the input comes from a window.
inline void ed_atinput() {
  ed_lookrows();
  if (ed_atwait != nullptr) ed_atwait();
  ev_state.source = 1;
}
// The same, and the next position becomes the input's.
inline void ed_atpoint() {
  ed_atinput();
  if (ed_nextpoint < ed_points.size()) {
    ev_state.x = static_cast<float>(ed_points[ed_nextpoint][0]);
    ev_state.y = static_cast<float>(ed_points[ed_nextpoint][1]);
    ++ed_nextpoint;
  }
}

class EdInq : public LdTest {
 protected:
  void SetUp() override {
    blkall();
    store_start();
    mf_storestart();
    LdTest::SetUp();
    int32_t st = -1;
    strtdr("Geom", &st);
    ASSERT_EQ(st, 0);
    md_select(1);
    mf_curview("PV  ", st);
    ASSERT_EQ(st, 0);
    ed_shown.clear();
    ed_rows.clear();
    ed_points.clear();
    ed_nextpoint = 0;
    ed_atwait = nullptr;
    ev_ldclear();
  }
  // Scripted inputs that look at the message area when their wait takes them: a position,
  // an input of a class (a menu choice with its menu and item), a key-in, a pick of an
  // element (at a position, when given).
  static void position(double x, double y) {
    ed_points.push_back({x, y});
    LDINPUT in;
    in.cls = 2;
    in.at_wait = ed_atpoint;
    ev_ldpush(in);
  }
  static void plain(int32_t cls, int32_t menu = 0, int32_t item = 0) {
    LDINPUT in;
    in.cls = cls;
    in.menu = menu;
    in.item = item;
    in.at_wait = ed_atinput;
    ev_ldpush(in);
  }
  static void key(const std::string& text) {
    LDINPUT in;
    in.cls = 3;
    in.keyin = text;
    in.at_wait = ed_atinput;
    ev_ldpush(in);
  }
  static void pick(const ELEM_REF& e) { pick_at(e, nullptr); }
  static void pick(const ELEM_REF& e, double x, double y) {
    const double p[2] = {x, y};
    pick_at(e, p);
  }
  static void pick_at(const ELEM_REF& e, const double* p) {
    LDINPUT in;
    in.cls = 1;
    in.pick = true;
    in.pickw[0] = e.hdl;
    in.pickw[1] = e.off;
    in.at_wait = ed_atinput;
    if (p != nullptr) {
      ed_points.push_back({p[0], p[1]});
      in.at_wait = ed_atpoint;
    }
    ev_ldpush(in);
  }
  // Inputs of the class, each looking at the message area when its wait takes it.
  static void inputs(const std::vector<int32_t>& classes) {
    for (int32_t c : classes) {
      LDINPUT in;
      in.cls = c;
      in.at_wait = ed_lookrows;
      ev_ldpush(in);
    }
  }
  static ELEM_REF make(int32_t type, int32_t sub, const std::vector<double>& v) {
    int32_t d[8] = {type, sub, 1, 0, 0, 0, 0, 0}, id = 0, st = -1;
    ELEM_REF e{0, 0};
    el_newrec(d, static_cast<int32_t>(v.size()), v.data(), id, e, st);
    EXPECT_EQ(st, 0) << type << "/" << sub;
    return e;
  }
  // The values under a label at wait k (empty when the label is not shown).
  static std::vector<double> at(std::size_t k, const std::string& label) {
    if (k >= ed_shown.size()) return {};
    auto it = ed_shown[k].find(label);
    return it == ed_shown[k].end() ? std::vector<double>{} : it->second;
  }
  static bool shows(std::size_t k, const std::string& label) {
    return k < ed_shown.size() && ed_shown[k].count(label) != 0;
  }
  static std::string dump(std::size_t k) {
    if (k >= ed_rows.size()) return "(no wait " + std::to_string(k) + ")";
    return "\n1: " + ed_rows[k][0] + "\n2: " + ed_rows[k][1] + "\n3: " + ed_rows[k][2];
  }
};
