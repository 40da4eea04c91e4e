// Start values of the session areas of the model files: drafting settings, autosave words
// and checkpoint lists, warm-start state.
#pragma once

void mf_sessionstart();
