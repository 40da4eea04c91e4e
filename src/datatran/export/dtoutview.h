// The view records and model prologue of the export: the check that a model's views fit
// the host's view directory, and the first records of every exported model (the main view
// record at position 128 with its three group records, the view transformation and view
// element records of each view, the sheet, pen-table, marker and line-width records, the
// six-value item list of a model with reference layers), which also number the model's
// views and turn the model back to rotation 0.
#pragma once

#include <cstdint>

// Clears the record buffer (fill position 128) and writes the model's first records. The
// main view ("PV") gets view number 0, the other views 1, 2, ... in root-list order; the
// view number left is the last one given out. Entry 0 of the view-element and
// view-transformation tables (the directory's first view entry) becomes 128 and 0.
// Status 0 or that of the last record step; 1 a view (also the main view) without its view
// transformation (800306) or view element (800307); 99 the record buffer is full (returned
// at once); 101 the main view record was not written, kept through the later steps.
void dt_outviews(int32_t& status);
// Counts the views V and auxiliary views A of the current model. Status 0 when V + A is at
// most 64; else 1 (V above 64 and A above 63: 800010 and 800011), 2 (V above 64: 800010),
// 3 (A above 63: 800011) or 4 (800012 with V + A).
void dt_chkviews(int32_t& status);
