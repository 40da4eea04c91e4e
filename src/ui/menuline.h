// The menu line below the message lines: four zones, each showing one catalogue menu whose
// items ("/"-separated) can be underlined; zones 1-3 packed from the left, zone 4 at the
// right end. Drawn directly into the menu-line structure between the labels z and -z.
#pragma once

#include <cstdint>

void ms_prompt(const int32_t& n, const int32_t& item);
void mn_showsub(const int32_t& n, const int32_t& item);
void mn_show(const int32_t& on, const int32_t& n, const int32_t& item);
// Status 1 the zone is not placed, 2 no such item (or above the 15 slots).
void mn_linelay(const int32_t& zone, const int32_t& item, int32_t& status);
void mn_lineshow(const float& x1, const float& x2, const float& y);
// True when zone 4 had to be moved.
bool ms_zones(const int32_t& zone);
// Takes menu n off the menu line (its zone's words, text, underlines and elements; the
// other zones keep their columns), every menu when n is 0.
void mn_remove(const int32_t& n);
// reply: the input class of the input accepted by the mask.
void ms_keyprompt(const char* mask, const int32_t& n, int32_t& reply);
// The zone (1-4) showing menu n, 0 none.
int32_t mn_zoneof(int32_t n);
