// The steps of the view task that move, scale and turn the view of the current window
// (pan, zoom, zoom box, rotate), and the steps that go back to named and saved views.
#pragma once

#include <cstdint>

// Shows the size messages, then repeats the step of the mode item (1 pan, 2 zoom, 3 zoom
// box, 4 rotate) until a menu choice (state 5) or a function key (state 6).
void vw_navigate(const int32_t& item, int32_t& state);
// One step each: prompt, one input, applied to the current window.
void vw_pan(int32_t& state);
void vw_zoom(int32_t& state);
void vw_zoombox(int32_t& state);
void vw_rotate(int32_t& state);
// Used element-array words plus used data-array words of the current model.
void vw_mdlsize(int32_t& size);
// The point of a picked element of type 1 (its first two values) in model coordinates and
// in view coordinates; status 0.
void vw_pickpt(const int32_t& zero, const int32_t& state, double* point, double* viewpt,
               int32_t& status);
// Applies count (0 to 3) keyed numbers: one a scale, two a centre in view coordinates,
// three a centre and a scale. Coordinates beyond 1.0e7 are refused.
void vw_keyview(const int32_t& count, const double* values);
// The second corner of the zoom box from the first; the input state of the wait.
void vw_boxcorner(const double* first, int32_t& state);
// Direction and point of the picked element.
void vw_pickdir(float& angle, float* centre);
// Position of the last input, or -99999.0 twice when it was not a position.
void vw_lastpos(double* point);
// The zoom factor of a position in a window view (size, angle, centre x, centre y, width,
// height): 1 on the middle line, smaller towards the lower edge, larger towards the upper; a
// position on or beyond an edge counts as 0.05 inside it. It is the enlargement of the
// drawing: vw_zoom divides the window scale (the size of what the window shows) by it.
double vw_zoomfactor(const float* view, const double* position);

// Fits the window to a named view: start mode 0 asks for views until a menu choice or a
// function key; any other start mode fits once to the current view and returns.
void vw_namedview(const int32_t& start, int32_t& state);
// Stores the window view into a slot (after the mode menu's item) or recalls the slot
// chosen in the slot menu.
void vw_savedview(int32_t& state);
