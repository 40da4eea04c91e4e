// Reading a model file of the library by name.
// pending: the model reader is not built: rdmfil checks the name and forms the path
// through the checked join, then reports that the file cannot be read (status 3).
#pragma once

#include <cstdint>

// Status 0 when the slot holds the model; 1 the name is refused; 3 not readable.
void rdmfil(const int32_t& code, const int32_t& slot, const char* name, const int32_t* further,
            int32_t& status);
