// Removal of a message from the message line, which the command loop calls before each
// command.
// pending: the message zones of the message line are not built; ms_remove clears the
// message's field (ms_clearmsg), and with number 0 the whole message line.
#pragma once

#include <cstdint>

void ms_remove(const int32_t& number);
