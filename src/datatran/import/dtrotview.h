// The view rotation of a model: the model keeps one rotation angle for its view (property
// 12 of its settings element); when it changes, the model's texts turn with it to keep
// their reading direction, its references and dimensions are laid out again and its
// instances of other models take the new rotation. The re-orientation of one dimension to
// a changed rotation is used for the same purpose by the transformation of dimensions.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Sets the view angle (radians) of the model of handle (0: the current model) and turns
// the model by the change (two angles closer than the least model rotation TXT_LEASTROT
// count as equal, and a smaller new angle as 0.0); the model of slot 229 only stores its angle.
// Status 0 done (or nothing to do: no angle entry and angle 0.0, which creates the entry); 1 the
// stored angle equals angle already (nothing changed); 3 an angle that is not a finite number
// (nothing changed); -1 the model has no settings element; else the status of the last operation
// that failed (a failed read or creation of the angle entry leaves the model unturned; a
// text or dimension that fails does not stop the walk).
void dt_rotview(const int32_t& model, const double& angle, int32_t& status);
// The same with the rotation angle of element's own model (0.0 for no element, or when
// that model has no angle entry).
void dt_rotview(const int32_t& model, const ELEM_REF& element, int32_t& status);

// Lays out the value text of dimension dim again for a model whose angle changed from
// previous (radians) and rebuilds the dimension: only its extension lines when it has a
// second dimension-line piece and a centre line (not for radius and diameter kinds of types
// 3016 and 3021), else the whole dimension at its text point. angle, the new angle, is not
// used: the text angle comes from the current rotation of the model. Status 0, or 1 when a
// step failed (also for an element that is not a dimension, or one without its text); the
// dimension and its members keep their display state on every path.
void dt_dimreorient(const ELEM_REF& dim, const double& previous, const double& angle,
                    int32_t& status);

// The extension angle of a dimension of type 3016 or 3022 whose centre line has the
// normal (a7, b7), for a previous model angle previous: |atan2(a7, b7) + previous| folded
// into 0 .. pi/2 (a turn of 2 pi or more comes off whole).
double dt_extangle(const double& a7, const double& b7, const double& previous);

// Second names: the view making of the export and of the symbol display is the rotation
// (dt_mkview), and the refit of a dimension to its model's rotation is the re-orientation
// (dt_settrans); same arguments, same statuses.
void dt_mkview(const int32_t& model, const double& angle, int32_t& status);
void dt_mkview(const int32_t& model, const ELEM_REF& element, int32_t& status);
void dt_settrans(const ELEM_REF& dim, const double& oldangle, const double& newangle,
                 int32_t& status);
