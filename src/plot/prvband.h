// The preview display of a sheet placement: the placement window turned and fitted to the
// sheet, the temporary outline, reference circle and sheet border drawn into the current
// model, and the information band at the bottom of the screen.
#pragma once

#include <cstdint>

// A sheet placement, in the order it is passed.
struct PLACE_REC {
  double loadx, loady;  // load point: lower-right corner of the drawing area (model units)
  double angle;         // radians
  double scale;
  double height, width;  // on paper for a format (model size = value / scale), else model units
  char name[20];         // format name, blanks for none
  int32_t kind;          // 1 plain sheet, 0 format
};

// Layout of the information band: fractions of the graphics area (x from the left, y from
// the bottom). Entry 0 for screens of 16 inches and more, entry 1 for smaller screens.
struct PRVBAND {
  float band;          // band height
  float text[10][2];   // positions of texts 1 to 10
};
extern PRVBAND prvband[2];

// Start values of the band layouts and of the preview's window and band state.
void plt_prvstart();

// The geometry of one display: the fit, the view and the temporary elements' points.
struct PRV_GEOM {
  double zoom;         // larger of the two fit ratios
  double centre[2];    // view centre (model coordinates)
  double scale;        // view scale: zoom x units per inch
  double outline[4][2];  // D, A, B, C (model coordinates)
  double radius;       // reference circle at the load point
  bool border;         // the format's sheet edges lie beyond its drawing area
  double sheet[4][2];  // E, F, G, H (model coordinates)
  double marginx, marginy;
};
// values: the format's seven values, or null for a plain sheet; w, h the graphics area in
// inches; b the band height; p the session's units per inch.
PRV_GEOM plt_prvgeom(const PLACE_REC& place, const double* values, double w, double h, double b,
                     double p);

// The view-relative values of the band: the load point through the inverse of the view's
// placement (x0, y0, cos, sin, scale) and the angle turned back by it (radians).
void plt_prvrel(const PLACE_REC& place, const double* viewplace, double& x, double& y,
                double& angle);

// The display of a placement by mode (1 first display in a new placement window, 10 first
// display in the current window, 3 to 8 after a change, 9 nothing, 2 end). values: load x,
// load y, angle, scale, height, width. Status 0, 1 when a temporary element could not be
// created (what was made is removed again).
void plt_fmtview(const int32_t& mode, const double* values, const char name[20],
                 const int32_t& kind, int32_t& status);
// The placement window: 1 opens it over the graphics area with the view, 2 gives the current
// window the view and redraws it, 0 closes it; other modes status 3.
void plt_plcwin(const int32_t& mode, const float centre[2], const float& scale,
                const float& angle, int32_t& status);
