// Colour panel words and the layout preset the panel and its list share.
#pragma once

#include <cstdint>

extern int32_t CP_PERPAGE;  // user colours per page: 20 large, 10 small
extern int32_t CP_PAGES;    // pages, the last the system-colour page: 7 large, 13 small
extern int32_t CP_PAGE;     // page shown, 1 to CP_PAGES
extern int32_t CP_CURCLR;   // current colour 1-120; 0 none (the system page shows)
extern int32_t CP_BTN32;    // button 32 active
extern int32_t CP_BTN33;    // button 33 active

// Start values: large preset, page 1, colour 1, both buttons active.
void dp_cpanelstart();
// Chooses the preset from the screen diagonal (below 10 inches small) and maps CP_PAGE
// onto the new pages when the preset changes.
void dp_cppreset();
// Page of list item c (1-120 user colours; any item above them is on the system page).
int32_t dp_cppageof(int32_t c);
// Page to show: CP_PAGE in mode 3, the system page when no colour is current, else the page
// of the current colour.
int32_t dp_cpshowpage(int32_t mode);
// The list row of the current item: CP_CURCLR, or 122 (system colour 1's cell) for none.
int32_t dp_cpcuritem();
