// Section values of the last calculated chain (about its centroid and about a pointer
// point), the pointer's display, and the view turned to the principal axes.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

struct EDRES_REC {
  double keyx = 0.0;       // x of a pointer point keyed in alone
  int32_t viewno = 0;      // the last result view
  int32_t window = 0;      // the window that shows it
  ELEM_REF view{0, 0};     // its view element
  double pointer[2] = {0.0, 0.0};  // the pointer point in view coordinates
  // Centroid x, y, area, perimeter; about the centroid Ix, Iy, Pxy, polar moment, the two
  // radii of gyration, the principal angle in degrees, I1, I2 and their radii; the same
  // eleven about the pointer point.
  double values[26] = {};
  int32_t attrsw = 0;  // the current attributes' switch saved by the result view
};
extern EDRES_REC EDRES;

// Status 0 all set; 1 an area below the point tolerance squared; 2 no result store; 3 a
// negative moment (centroid, area and perimeter set). Every output starts at 0.
void ed_sectprops(const double* pointer, double* centroid, double& area, double& perimeter,
                  double* centred, double* pointed, int32_t& status);
// Mode 1 the pointer at a model position, 2 at a position in view coordinates, 3 removed.
void spauxp(const int32_t& mode, const double& x, const double& y, int32_t& status);
// Mode 1 makes the principal view current, mode 2 returns to the view before it. Status 0,
// 1 view data of kind 1, 2 already the principal view, 3 an existing view element taken,
// -1 or -3 a new view element could not be made.
void ed_princview(const int32_t& mode, int32_t& status);
// Makes the type-2000 view element the model's current view and redisplays.
void ed_viewswitch(const ELEM_REF& view);
// Mode 1 places the centroid symbol at (x, y) in view coordinates, its axis at the angle
// (degrees) to the view's; mode 2 removes it. Status the symbol maker's (-1, -3 failures).
void ed_centsym(const int32_t& mode, const double& x, const double& y, const double& angle,
                int32_t& status);
