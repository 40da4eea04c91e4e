// Renaming an identifier in the macro sources of the current model: every text document
// (type 3510, one text line per line) is scanned with the macro scanner, and each
// identifier token equal to the old name is replaced in its line by the new name; the rest
// of the line is kept as it was.
#pragma once

#include <cstdint>

#include "ui/text16.h"

// Renames old to neu (native texts) in the macro source named source (16-bit). Only a new
// name that scans as exactly one identifier is spliced in; anything else renames nothing.
// A source that is not a text document of the model (a macro file) is left alone.
// pa_mclrun: second name.
void mc_rename(const TEXT16* source, const char* old, const char* neu);
void pa_mclrun(const TEXT16* source, const char* old, const char* neu);
// mc_rename over every text document of the current model.
void mc_renameall(const char* old, const char* neu);
