// Plot request editing and submission: the request editor (a model read into a scratch
// page, shown over the whole graphics area with its sheet, the placement confirmed and
// stored into the request), the making of one request from the chosen rows of the request
// list, and the submission of the collected requests to the plot scheduler.
#pragma once

#include <cstdint>

// The view of the editor window: scale (times upi gives the view's scale), angle and
// centre, from the plot record (has_record with its six values, format name and sheet
// kind) or the extent of the model's elements, in a graphics area of w by h inches.
struct PLT_EDITFIT {
  double scale;
  double angle;
  double cx, cy;
};
// margins: horizontal and vertical margins of the record's format, found tells whether the
// format was found in the sheet-format table.
PLT_EDITFIT plt_editfit(bool has_record, const double* values, bool found, double hmargin,
                        double vmargin, const double* extent, double w, double h, double upi);
// The margins of a format of the sheet-format table (loading the table when it is not
// loaded); false when the format is not found.
bool plt_editmargins(const char name[20], double upi, double& hmargin, double& vmargin);

// The request editor on a model (a 272-byte model designation or model-list entry whose
// text up to its first zero byte or trailing blanks names the model file). Status 0 the
// placement was confirmed and stored; 2 the model could not be read; 4 the placement was not
// confirmed, the draft list was left by its menu, or the request file could not be written.
void plt_reqedit(const char* model, int32_t& status);

// Makes one request of the chosen base model and its overlays. Status 0, or the status of
// the failing request-file or request-list operation.
void plt_addreq(int32_t& status);

// Option key 4 of the request list: the last request made, the collected requests written
// and handed to the plot scheduler. Status 0 keeps the list; -1 (a request or a request file
// failed) ends it.
void plt_submit(int32_t& toprow, int32_t& user, int32_t& status);

// The collected requests of both lists written and submitted without making a request of
// the chosen rows first; schedule also starts the plot scheduler on each file and leaves
// overlay mode. Status 0 (also when nothing was pending), -1 when a request file failed.
void plt_sendpending(bool schedule, int32_t& status);
