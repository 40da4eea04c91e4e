// Plot request choices of the remote model dialog: the host location of the sheet format
// table asked for by key-in.
#pragma once

#include <cstdint>

// Asks for the format location, group and subgroup, as key-ins "group,subgroup",
// "group" or ",subgroup", until the user chooses from a menu; the message area is kept as
// it was found.
void plt_fmtpick();
