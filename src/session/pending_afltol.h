// The area-fill tolerance among the profile's display settings: the setting tolset of the
// area-fill work area (AFCA), in inches; 0 or below means automatic.
// pending: the profile record does not carry the setting yet; it is read and written only
// through these two routines.
#pragma once

void pf_getdspopt(double& tolerance);
void pf_setdspopt(const double& tolerance);
