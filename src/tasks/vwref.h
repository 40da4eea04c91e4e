// The reference model of the view task: a second model file read into the scratch model
// page and shown over every window of the configuration in its own colours, and the steps
// that take a model's records out of windows again.
#pragma once

#include <cstdint>

// The reference-model step: asks for a file while the user confirms (button 2), replacing a
// shown reference model; returns the state of the last wait.
void vw_ovlmodel(int32_t& state);
// Reads the model file at path (1024 characters, blank-padded; replaced by the model's
// name on success) into the scratch page and shows it in the windows. Status 0; 1 when
// the display update failed; otherwise the reading status (the page is released).
void vw_ovlload(char* path, const int32_t& count, const int32_t* ids, int32_t& status);
// The name (256 characters) of model 227, else of model 1, else of model 230; status of the
// last attempt.
void vw_pathname(char* name, int32_t& status);
// Takes the reference model out of the windows, restores the colours and releases the
// scratch page; status 1 when the colours could not be restored (the page then stays).
void vw_ovlremove(const int32_t& count, const int32_t* ids, int32_t& status);
// Removes every model of the reference page from the windows (mode 0; another mode gives
// status 2).
void vw_unshowpage(const int32_t& mode, const int32_t& count, const int32_t* ids,
                   int32_t& status);
// Removes one model's records from the windows (mode 0; another mode gives status 2).
void vw_unshowmdl(const int32_t& mode, const int32_t& model, const int32_t& count,
                  const int32_t* ids, int32_t& status);
// Removes the records of the current view's key from the windows.
void vw_unshowview(const int32_t& mode, const int32_t& count, const int32_t* ids,
                   int32_t& status);
// Mode 1 switches the reference colour scheme on, mode 2 off; status 0.
void vw_ovlcolours(const int32_t& mode, int32_t& status);
// The colour indexes of the scheme besides the text colour: count 4 and 6, 11, 19, 14.
void vw_ovlindexes(int32_t& count, int32_t* list);
// The overlay set's release of a model from the windows of a configuration: the model's
// records leave each window (vw_unshowmdl); status as that gives.
void vw_winrel(const int32_t& mode, const int32_t& model, const int32_t& count,
               const int32_t* ids, int32_t& status);

// The previous colours of the scheme's five indexes (text colour word, 6, 11, 19, 14), as
// fractions; kept while the scheme is on.
struct VW_OVLSAVE {
  float rgb[5][3];
};
extern VW_OVLSAVE vw_ovlsave;
