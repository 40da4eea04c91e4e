// The function-key mask character: the sixth character of the prompt masks of the plot and
// data-management dialogs. "0" function keys (and host commands) are refused, "1" accepted,
// "2" taken in a variant. Start value "0"; a started model sets "1".
#pragma once

extern char FKMASKCH;

// Start value "0".
void fk_maskstart();
