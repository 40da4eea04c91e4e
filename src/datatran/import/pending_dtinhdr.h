// The header-record readers of the import that are not built yet.
// pending: data translation import header records (name record, layers, header groups,
// set names): the name and text are blank and the stages read nothing and return 0.
#pragma once

#include <cstdint>

// name: 256 characters, text: 72 characters, both blank.
void dt_intext(char* name, char* text, int32_t& status);
void dt_inlayers(int32_t& status);
void dt_inhdr(int32_t& status);
void dt_insetnames(int32_t& status);
