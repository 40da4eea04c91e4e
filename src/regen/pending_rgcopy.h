// Services of associative regeneration that the model copy and the element transformation
// call: the element copiers (which record every pair in the copy map) and the least of the
// parametric services.
// pending: parametric elements and raster images are not regenerated; the
// pa_* services below only read and write the values they are given (pa_regen,
// pa_textcomp and pa_textcomp2 count their calls; pa_regenel maps points, lines, circles,
// instances and texts only), and pa_mclrun records the
// macro it was asked to run without running it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/mdtab.h"
#include "ui/text16.h"

// Copies an element record into the current model: its header kind and attributes, its
// data block and its property sub-records other than the view-set relations (those name
// elements of the source and are rebuilt by the copy's relinking). The pair is entered in
// the copy map while one exists. Status -1 / -3 when the store refuses.
// pending: a copy into another model starts without members (they are not mapped to the
// members' copies), and a copy gets no name of its own.
void el_copyrec(const int32_t& desc, const ELEM_REF& e, ELEM_REF& copy, int32_t& status);
// The same in the element's own model (the transformation and mirror copies).
void el_copyrec3(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
// The same into the current model: el_copyrec1 for view and layer records, el_copyrec5 for
// relation elements.
void el_copyrec1(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);
void el_copyrec5(const ELEM_REF& e, const int32_t& options, ELEM_REF& copy, int32_t& status);

// The owner record (type 3998) of a parametric component, offset 0 when none.
void pa_owner(const ELEM_REF& e, ELEM_REF& owner);
void pa_regen(const int32_t& mode, const double* params, const double* m, const ELEM_REF& e,
              int32_t& status);
// Maps an element from one 2-D placement (x, y, cos, sin, scale) to another: points,
// lines, circles, instances and texts (through pa_rebuild); others are left as they are.
void pa_regenel(const double* from, const double* to, const ELEM_REF& e);
void pa_rebuild(const int32_t& type, const int32_t& mode, const double* from, const double* to,
                const ELEM_REF& e);
void pa_textcomp(const ELEM_REF& e, const double& cx, const double& cy, const double& angle,
                 int32_t& status);
void pa_textcomp2(const ELEM_REF& e, const double& factor, int32_t& status);
// The base point and component angles of a parametric element (type 2005): value 0-1 the
// base point, value 2 the component count, then per component its kind (1 angle, 2
// principal angle) and its value (degrees) and, for kind 2, the value stored beside it.
struct PA_PARAMS {
  double base[2];
  int32_t count;
  int32_t kind[8];
  double value[8];
  double beside[8];
};
void pa_getparams(const ELEM_REF& e, PA_PARAMS& p, int32_t& status);
void pa_valtags(const ELEM_REF& e, const PA_PARAMS& p, int32_t& status);
// The component element of a parametric component kind (the first element of its 34000/0
// relation), offset 0 when none.
void pa_compkind(const ELEM_REF& e, const int32_t& k, ELEM_REF& comp, int32_t& status);
// Kind 1 takes the next view name "D<counter>" and raises the counter; kind 0 only takes it.
void pa_viewname(const int32_t& kind, TEXT16* name, int32_t& status);
void pa_settexts(const ELEM_REF& e, const TEXT16* name, int32_t& status);
// Records the macro that a copy asked to be run (name, two texts); nothing is run.
void pa_mclrun(const std::string& name, const std::string& t1, const std::string& t2);
struct PA_MCLCALL {
  std::string name, t1, t2;
};
extern std::vector<PA_MCLCALL> pa_mclcalls;
extern int32_t pa_regencalls;
