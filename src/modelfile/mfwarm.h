// placeholder
#pragma once
void ws_warmstart();
