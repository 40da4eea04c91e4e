// The translation driver: prepares the common area for the host version and language and
// runs the import of one drawing or the export of one model; the busy flag and the
// long-real switch of the translation.
#pragma once

#include <cstdint>

// dir: 1 export, 0 import. report: the open report file. version: the host version code
// (2010, 2100 or 3300). language: 2 Katakana, 3 Hangeul, 4 Chinese, else English.
// hostentry: the host's file-system entry (passed on to the import). capacity: the
// transfer buffer size in words. byname: 1 when the host code sets go by language name.
// marker20: 1 when the staged record carries the version marker 20. model: the model slot
// (import) or the model to export. name: the model's name (20 characters) for the export's
// closing line. nwords and start: the result words of an export (0 otherwise). status: 0,
// 3 an unknown version (800024, nothing done), or the status of the import or export.
void dt_translate(const int32_t& dir, const int32_t& report, const int32_t& version,
                  const int32_t& language, const int32_t& longreal, const int32_t* hostentry,
                  const int32_t& capacity, const int32_t& byname, const int32_t& marker20,
                  const int32_t& model, int32_t& nwords, int32_t& start, const char* name,
                  int32_t& status);

// The long-real switch: 1 when arg is 1, else 0.
void dt_setmode(const int32_t& arg);

// op 1 sets keep_open, 2 clears it and closes the open element structure, 3 sets disp_off
// (the translation's busy flag), 4 clears it. Status 1 when the word was already in that
// state, 0 otherwise (and for any other op, which does nothing).
void dt_busyflag(const int32_t& op, int32_t& status);

// The host entry and capacity of the run (for the import and tests), and the number of
// driver calls.
extern const int32_t* dt_hostentry;
extern int32_t dt_capacity;
extern int32_t dt_translatecalls;
