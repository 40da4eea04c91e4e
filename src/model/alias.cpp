// The alias model, built from its built-in values.
#include "model/alias.h"

#include "model/attr.h"
#include "model/create.h"
#include "model/ctx.h"
#include "model/mdrec.h"
#include "model/mkrec.h"
#include "model/root.h"
#include "model/stdrecs.h"
#include "model/symref.h"
#include "modelfile/views/mfnewdrw.h"
#include "regen/update.h"

const char md_aliasname[21] = "Alias Model         ";

namespace {

// Arcs (type 3: centre, radius, start and end angle) and lines (type 2: normal form).
constexpr double kArcs[5][5] = {{0.0, 0.08, 0.15, 0.53368, 2.608},
                                {-0.7318, -0.352, 1.0, 0.28356, 0.53368},
                                {0.185, -0.085, 0.045, -1.5708, 0.26233},
                                {-0.185, -0.085, 0.045, 2.8578, 4.71239},
                                {0.7318, -0.3524, 1.0, 2.608, 2.8578}};
constexpr double kLines[6][5] = {
    {0.0, 1.0, -0.13, -0.185, 0.185},   {0.0, 1.0, 0.0, -0.5, 0.5},     {1.0, 0.0, 0.0, -0.5, 0.5},
    {0.86603, 0.5, 0.86603, -0.5, 0.5}, {-0.86603, 0.5, 0.0, 0.0, 1.0}, {0.0, 1.0, 0.0, 0.0, 1.0}};
constexpr double kPairs[3][6] = {{5, 0, 0, 0, 5, 0}, {0, 5, 0, -5, 0, 0}, {-5, 0, 0, 5, 0, 0}};

void make(int32_t type, const double* v) {
  const int32_t desc[8] = {type, 0, 0, 0, 0, 0, 0, 0};
  int32_t id = 0, st = 0;
  ELEM_REF ref{0, 0};
  el_newrec(desc, 5, v, id, ref, st);  // each creation reports its own status
}

void view() {
  ELEM_REF v{0, 0};
  int32_t pos = 0, st = 0;
  el_create_std(v, pos, st);
}

void regen() {
  int32_t um = 1;
  update(&um);
}

}  // namespace

void md_mkalias(int32_t& status) {
  el_symreset();
  int32_t st = 0;
  if (md_recaddr(MD_SLOT_ALIAS) != 0) md_close(MD_SLOT_ALIAS, st);
  mf_readdrw(MD_SLOT_ALIAS, 0, md_aliasname, status);
  if (status != 0) return;
  // The built-in values are kept as the double-precision numbers nearest to them.
  md_setflagbyte(md_recptr(MD_SLOT_ALIAS), 0, 1);
  const int32_t keep[2] = {-1, 0};
  const int32_t depth = ctx_stack.top;
  ctx_push(0, keep, -1, MD_SLOT_ALIAS, -99, st);
  if (st != 0) {
    // Without its own context the elements would go into the caller's model.
    ctx_popto(depth, st);
    status = 4;
    return;
  }
  view();
  int32_t active = at_isactive();
  at_setactive(0);
  for (const auto& a : kArcs) make(3, a);
  make(2, kLines[0]);
  regen();
  view();
  make(2, kLines[1]);
  make(2, kLines[2]);
  regen();
  view();
  for (int k = 3; k < 6; ++k) make(2, kLines[k]);
  regen();
  ctx_set(256, keep, -1, -1, -1, st);
  ELEM_REF base{0, 0};
  md_mkbase(base, st);
  ELEM_REF set{0, 0};
  int32_t setno = 0;
  md_stdrecs(1, MD_SLOT_ALIAS, set, setno, st);
  for (const auto& p : kPairs) {
    ELEM_REF e{0, 0};
    el_mk11008(12, e, p, st);
  }
  regen();
  ctx_popto(depth, st);
  md_setauxview(0, ELEM_REF{MD_SLOT_ALIAS, 0});
  at_setactive(active);
  md_initxform(MD_SLOT_ALIAS);
  status = 0;
}
