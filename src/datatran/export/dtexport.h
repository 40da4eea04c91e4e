// The export of one model into the transfer record buffer: the run's option markers, code
// sets, the view records, the pattern-list and model-reference part, the model walk, the
// layer-table fix-up, the end-of-model summary and the leading records.
#pragma once

#include <cstdint>

// Exports the model of DTCOM.model. Status 0, the worst severity of the run (102-104), or
// 101 when the model was not written (DTCOM's result words are then 0). The selection
// contexts stand as they stood at the call on every path.
void dt_export(int32_t& status);
