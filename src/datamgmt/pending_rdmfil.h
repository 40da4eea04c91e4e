// Reading a model file of the library by name.
// pending: opening by directory and name (dmomfl) and the file-server forms are not built:
// rdmfil reads local model files only; a model set read under flag 8 loads its members by
// name from the same root.
#pragma once

#include <cstdint>

// Reads the model file of the name (".rvd" added when it has no model-file extension)
// under the data-management root into the slot with the reader flags (code). Status 0;
// 1 the name is refused by the checked join; else that of data management or the reader.
void rdmfil(const int32_t& code, const int32_t& slot, const char* name, const int32_t* further,
            int32_t& status);
