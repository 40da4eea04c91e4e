/*
 * Defines the mask character and resets it to '0'.
 */
#include "session/fkmask.h"

char FKMASKCH = '0';

void fk_maskstart() {
  FKMASKCH = '0';
}
