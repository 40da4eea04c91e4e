#include "session/fkmask.h"

char FKMASKSTR[2] = {'0', '\0'};

void fk_maskstart() {
  FKMASKSTR[0] = '0';
  FKMASKSTR[1] = '\0';
}
