// The markup model in system slot 217: creating it under a keyed name, reading it from a
// model file chosen in the window library's file dialog (refused unless it holds markup
// elements only), showing, hiding and closing it, and the root entries it takes over from
// the drawing.
#pragma once

#include <cstdint>

// While another markup file is read, the loaded markup model waits in this slot.
constexpr int32_t WL_PARKED = 216;

// Action 1 and 2 of the main panel, on the six loop words.
void wl_new(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
void wl_open(int32_t& cls, int32_t& o1, int32_t& o2, int32_t& o3, int32_t& o4, int32_t& state);
// The keyed name (name: 256 characters, zero-terminated). Status 0; 2 the fields could not
// be completed; 802 cut after 20 characters; 531 nothing keyed.
void wl_getname(char* name, int32_t& status);
// A new markup model under the name. Status 0; 1 refused by the drawing start; 2 name in
// use; 9 another failure.
void wl_newmdl(const char* name, int32_t& status);
void wl_mknew(const char* name, int32_t& status);
// Status 2 when the name is the drawing's own or that of an open model or of a model-list
// entry, else 0.
void wl_namechk(const char* name, int32_t& status);
// A new empty drawing under name (20 characters, blank-padded) in the slot, with the
// drawing's root entries.
void wl_readmdl(const char* name, const int32_t& model, const int32_t& dpflag, int32_t& status);
// Status 0 when the model holds markup elements only, else 8.
void wl_chkmdl(const int32_t& model, int32_t& status);
// Shows (1) or hides (2) the markup model when its shown state differs.
void wl_show(const int32_t& k);
// Display-set membership of a model (0 the current): 0 hide, 1 show, 2 an empty display
// request, 3 member without drawing.
void wl_setmember(const int32_t& mode, const int32_t& model, int32_t& status);
void wl_close(int32_t& status);
// Closes the model slot. Status 0; 11 and 12 for an empty slot (nothing else changed).
void wl_ovlfree(const int32_t& model, int32_t& status);
void wl_attach(int32_t& status);
// Copies root entry k of source into target. Status 0; 2 an entry that is not copied, or a
// source whose length word does not fit its data; 201 no source entry; else a failing
// store step's status.
void wl_linkent(const int32_t& k, const int32_t& source, const int32_t& target, int32_t& status);
void wl_warmname(int32_t& status);
// The markup name (24 characters) as the 40-character name field of model 217.
void wl_nameshow();
