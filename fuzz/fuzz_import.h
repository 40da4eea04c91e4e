// What the import's fuzz targets share: an installation of their own, the model that a
// drawing is imported into, the walk of a drawing of random words through the record
// dispatcher and the closing stages of the import (dimension pass, view rotation, set
// names), and the model checker run after each input: the model's structure holds and every
// real of every element the import made is a finite number.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/blkall.h"
#include "base/instroot.h"
#include "datatran/common/dtcom.h"
#include "datatran/common/dtrec.h"
#include "datatran/import/dtdimpass.h"
#include "datatran/import/dtimp.h"
#include "datatran/import/dtindisp.h"
#include "datatran/import/dtinhdr.h"
#include "datatran/import/dtorient.h"
#include "datatran/common/dtread.h"
#include "datatran/import/dtrotview.h"
#include "fuzz_model.h"
#include "model/create.h"
#include "model/hooks.h"
#include "model/mdrec.h"
#include "model/root.h"
#include "remotefs/kfssess.h"
#include "support/fstable_file.h"
#include "support/model_checker.h"
#include "tavrin.h"
#include "ui/cstab.h"
#include "ui/cvmap.h"
#include "ui/msgcat.h"
#include "win32/win32.h"

namespace fuzz_import {

constexpr int32_t kSlot = 1;
constexpr int32_t kFirst = 28;
inline std::string root;

// An installation of its own in a temporary directory: a copy of the sample installation
// (when the source tree is there), a file-system table whose one entry is the current file
// system of release level 3300, and the directory of the report file.
inline void start(const char* name) {
  std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  root = tmpl;
  const std::string sample = std::string(TAVRIN_SOURCE_DIR) + "/installation";
  std::error_code ec;
  std::filesystem::copy(sample, root, std::filesystem::copy_options::recursive, ec);
  ::mkdir((root + "/PROFILE").c_str(), 0700);
  ::mkdir((root + "/TMP").c_str(), 0700);
  std::ofstream(root + "/PROFILE/FSTABLE", std::ios::binary) << fstable_onehost();
  setenv("ZLD_ROOT", root.c_str(), 1);
  dt_orientpath = root + "/orient";
  rootcache_start();
  kernel32_set_locale(1252, "English");
  arena_reset_for_tests();
  blkall();
  cs_txtcodes();
  md_hookstart();
  int32_t st = 0;
  md_micainit(md_anchor(), st);
  cs_langinit(st);
  ms_catinit("/nonexistent-start", st);
  std::strcpy(kfs_sessdef.fsname, "HOST");
  std::atexit([] {
    int32_t closed = 0;
    cs_closecv(0, 0, closed);
    std::error_code e2;
    std::filesystem::remove_all(root, e2);
  });
}

inline void write_file(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The model of the slot as a session has it when it imports: a root element with its
// main-view list, a main view and the settings element (root entry 4). False when it
// could not be made.
inline bool new_model() {
  int32_t sizes[10] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  ELEM_REF r{0, 0};
  int32_t st = 0;
  if (md_recaddr(kSlot) != 0) md_close(kSlot, st);
  md_allocrec(kSlot, sizes, r, st);
  if (st != 0) return false;
  md_select(kSlot);
  ELEM_REF root_el{0, 0}, vlist{0, 0}, view{0, 0}, settings{0, 0};
  int32_t idx = 0;
  const int32_t rd[8] = {4000, 0, 0, 0, 0, 0, 0, 0};
  el_create(rd, 20, root_el, idx, st);
  if (st != 0) return false;
  const int32_t ld[8] = {3002, 0, 0, 0, 0, 0, 0, 0};
  el_create(ld, 0, vlist, idx, st);
  if (st != 0) return false;
  md_setrootent(1, 1, root_el, vlist, 0, st);
  if (st != 0) return false;
  int32_t pos = 0;
  el_createfull(0, 0, view, pos, st);
  if (st != 0) return false;
  const int32_t sd[8] = {4501, 0, 0, 0, 0, 0, 0, 0};
  el_create(sd, 13, settings, idx, st);
  if (st != 0) return false;
  md_setrootent(1, 4, root_el, settings, 0, st);
  return st == 0;
}

// A drawing of random words walked element by element through the record dispatcher, then
// the closing stages of the import, under the conversion status table's column codecol (2
// or 3). The first byte sets options; the rest are the words.
inline void walk(FuzzInput in, int32_t codecol = 2) {
  if (!new_model()) return;
  dt_impstart();
  dt_convstart();
  DTIMP.codecol = codecol;
  DTIMP.model = kSlot;
  DTIMP.dflttxth = DTCOM.basetxt;
  DTIMP.txtbase = static_cast<float>(DTCOM.basetxt);
  const uint8_t opts = in.byte();
  DTRECTAB.pelto = opts & 1;
  DTOPTS.varlow = (opts >> 1) & 1;
  DTIMP.parametric = (opts >> 2) & 1;
  const bool lplot = ((opts >> 3) & 1) != 0;
  dt_recmodel();
  int32_t words = 0;
  while (in.n > 0 && kFirst + words <= DT_RECWORDS) {
    const int32_t w = in.word();
    dt_putwords(kFirst + words, 1, -1, &w);
    ++words;
  }
  DTRECTAB.first = kFirst;
  DTRECTAB.arealen = words + 1;
  DTCOM.linefonttab = kFirst + (opts >> 4);
  dt_inhdr();
  // Positions grow, so the loop ends within the area.
  int32_t prev = 0, next = 0, st = 0;
  for (;;) {
    dt_skiprec(prev, next);
    if (next == 0 || next <= prev) break;
    ELEM_REF ref{0, 0};
    dt_indisp(next, ref, st);
    if (st == -1 || st == -3) return;
    prev = next;
  }
  // The closing stages, as the driver runs them.
  st = 0;
  dt_indims(st);
  if (st == -1) return;
  double angle = 0.0;
  if (DTIMP.rotflag != 0)
    angle = DTIMP.viewrot;
  else if (lplot && DTIMP.hdrflag != 0)
    angle = DTIMP.viewangle;
  if (angle != 0.0) {
    st = 0;
    dt_rotview(DTIMP.model, angle, st);
  }
  st = 0;
  if (DTIMP.setnamepos != 0) dt_insetnames(st);
}

// The checker on the model of the slot: its structure, and the reals of its elements.
inline void check_model() {
  if (md_recaddr(kSlot) == 0) return;
  CheckOptions opt;
  std::string err = md_check(kSlot, opt);
  if (err.empty()) err = md_checkreals(kSlot);
  if (err.empty()) return;
  std::fprintf(stderr, "model checker: %s\n", err.c_str());
  std::abort();
}

}  // namespace fuzz_import
