// Stacks of variable-length data items with labelled marks, on a singly linked queue
// whose head is the top. Items are copied in on push and out on pop; a label element
// marks a level so that everything pushed since can be dropped at once.
//
// A stack handle is a word holding the address value of the stack's queue anchor, 0 when
// there is no stack. Status: 0 done; 1 no data element to pop; 2 item cut to the
// capacity; 3 label not found; 4 negative data size; 5 no memory.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/sllqueue.h"

// Stack element, one heap block: the queue element header (identifier = the label of a
// label element, 0 for data), the kind, the data size and then the data bytes.
struct STKEL {
  SLLQEL qel;
  char kind[8];  // "STKLBL" or "STKELM", each with a NUL
  int32_t size;  // data bytes after the header; 0 for a label
};

// The data bytes of an element.
inline unsigned char* stk_data(STKEL* el) {
  return reinterpret_cast<unsigned char*>(el + 1);
}
inline const unsigned char* stk_data(const STKEL* el) {
  return reinterpret_cast<const unsigned char*>(el + 1);
}

void STKCREATE(int32_t& handle, int32_t& status);
void STKPUSH(int32_t& handle, const int32_t& size, const void* data, int32_t& status);
void STKPUSHLBL(int32_t& handle, const int32_t& label, int32_t& status);
void STKPOP(int32_t& handle, const int32_t& capacity, void* buffer, int32_t& size, int32_t& status);
void STKPOPLBL(int32_t& handle, const int32_t& label, int32_t& status);
void STKCLEAR(int32_t& handle, int32_t& status);
void STKDELETE(int32_t& handle, int32_t& status);
void STKDUMP(int32_t& handle, int32_t& status);
void STKCHKQ(int32_t& handle);
void STKCHKEL(STKEL* element);
void STKDAREL(const STKEL* element);
void STKDUMPQ(const int32_t& handle, std::FILE* stream);
void STKDUMPEL(const STKEL* element, std::FILE* stream);
