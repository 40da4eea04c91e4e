// The placeholders of a job deck: "<KEYWORD[flag]>" in columns 1-72 of its EBCDIC cards,
// replaced by the group, the subgroup and the host log-on values of the plot job, or marking
// where the request cards go and which file type the request's output file gets.
#pragma once

#include <cstdint>
#include <string>

// The keywords in table order (1-based numbers of the marks).
enum : int32_t {
  RPL_PHFORETYPE = 1,
  RPL_PHFORENAME = 2,
  RPL_PHGROUP = 3,
  RPL_PHSUBGRP = 4,
  RPL_PHACCTUSR = 5,
  RPL_PHACCTPAS = 6,
  RPL_PHFOREDATA = 7,
  RPL_PHHOSTUSR = 8,
  RPL_PHHOSTPAS = 9,
  RPL_PHKEYS = 9,
};

// What one pass replaces: the values (native single-byte text, already cut and upper-cased
// as the keyword asks) and which keywords take part. A keyword that does not take part is
// left as it stands, like one of no table.
struct RPL_PHVALUES {
  std::string group, subgroup, acctusr, acctpas, hostusr, hostpas;
  uint32_t keys = 0;  // bit k-1 set: keyword k takes part
  // Wipes the password values.
  ~RPL_PHVALUES();
};
constexpr uint32_t RPL_PHALL = (1u << RPL_PHKEYS) - 1;
constexpr uint32_t RPL_PHPASSWORDS = (1u << (RPL_PHACCTPAS - 1)) | (1u << (RPL_PHHOSTPAS - 1));

// The values of the host request area and the log-on: GROUP and SUBGRP from fields 20 and
// 21, ACCTUSR the file-server log-on name, HOSTUSR field 33 when field 32 is set; the
// passwords only when passwords is true (the password of the session's log-on, field 34),
// else empty and left out of the pass.
void rpl_deckvalues(RPL_PHVALUES& values, bool passwords);

// The pass over the cards of a deck (cards x 80 bytes, changed in place) of host job kind
// kind: marks[1..9] get the card number in which FORETYPE=, FORENAME and FOREDATA were last
// found (0 when not); outcard is the output-file definition card (80 bytes, may be null):
// FORENAME takes its columns 16-25, and in kind 2 FORETYPE= and FOREDATA put their argument
// into its columns 26-33. Nothing outside columns 1-72 of a card is ever written.
void rpl_deckfill(unsigned char* deck, int32_t cards, int32_t kind, const RPL_PHVALUES& values,
                  unsigned char* outcard, int32_t marks[RPL_PHKEYS + 1]);
// The check of the keywords the deck's kind requires (kind 1 FOREDATA, kind 2 FORETYPE= and
// FORENAME): false, with message 9471 shown, when one of them was not found.
bool rpl_deckcheck(int32_t kind, const int32_t marks[RPL_PHKEYS + 1]);
