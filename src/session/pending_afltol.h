// The area-fill tolerance among the profile's display settings, as the rebuild of area-fill
// boundaries reads it.
// pending: the area-fill control area (AFCA) of the associative regeneration is not built;
// the setting is held here, start value 0.0 (not set), and no profile record carries it.
#pragma once

// The area-fill tolerance in drawing units; 0 or below: not set.
void pf_getdspopt(double& tolerance);
void pf_setdspopt(const double& tolerance);
