// Putting the session's models into the library of the current file server: the refusal
// when root entry 12 holds a reference, the put dialog (the active model, model 227, all
// models, or the models one by one in a window over the whole screen) and the put of one
// model under a name with the overwrite question.
#pragma once

#include <cstdint>

#include "model/mdtab.h"

// Messages and menus.
enum : int32_t {
  DM_MENU_PUT = 9004,     // 1 active model, 2 model 227, 3 and 4 all models, 5 one by one
  DM_MENU_NEXT = 9014,    // while the models are shown one by one: the next model
  DM_MENU_EXISTS = 9001,  // shown while the overwrite question waits
  DM_MSG_PUTNAME = 9311,
  DM_MSG_PUTDONE = 9014,
  DM_MSG_PUTOMITTED = 9013,  // put, with elements the host has no form for left out
  DM_MSG_NAME2 = 9016,
  DM_MSG_NONAME = 9023,
  DM_MSG_NAMEUSED = 16013,
  DM_MSG_NAMEUSED2 = 9006,
  DM_MSG_LISTNAME = 16032,
  DM_MSG_OVERWRITE = 9355,
  DM_MSG_ALLPUT = 9359,
  DM_MSG_ALLPUT2 = 9385,
};

// Where dm_rootfind found the reference.
enum : int32_t {
  DM_RF_CURRENT = 0,
  DM_RF_SHOWN = 1,   // a shown set member in overlay mode 2
  DM_RF_MEMBER = 2,  // another set member
  DM_RF_VIEW = 3,    // model 227
  DM_RF_NONE = 4,
};

// The reference held in root entry n (counted from 0, as md_rootent counts them) of the
// current model, of a set member or of model 227, and where it was found.
void dm_rootfind(const int32_t& n, ELEM_REF& ref, int32_t& place);
// The put dialog; state (out): the input with which it ended (0 when it ended by itself or
// by a choice of another menu).
void dm_putdlg(int32_t& state);
// Puts one model (handle 0: the current slot's) under a typed name or its own (key 32),
// asking before a model of that name in the library is replaced. state (out): 3 after a put
// with a typed name, 0 after key 32 or a cancelled question, 5 or 6 for a menu choice or a
// function key that ended the first wait.
void dm_putname(const int32_t& handle, int32_t& state);
// Code 1 shows message 9016 with the name (24 characters) in the comma form of the name
// fields, code 2 offers it in the key-in line, -1 blanks the line of 9016. An empty name
// is the session's model name (model 227, else 1, else 230).
void dm_mdlask2(const int32_t& code, const char* name);
