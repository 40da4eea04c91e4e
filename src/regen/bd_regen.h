// Start values of the profile, pattern and regeneration values.
#pragma once

void bd_regen();
