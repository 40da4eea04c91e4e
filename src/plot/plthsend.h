// Host requests shown and sent: the display text of a loaded request (labelled lines of 68
// characters), and the sending of a request image to the mainframe plot host as a put-model
// request of the file server (group ".rp."), after which its request file is deleted.
#pragma once

#include <cstdint>

constexpr int32_t HRQ_LINE = 68;      // characters of a display line
constexpr int32_t HRQ_HOSTNAME = 32;  // characters of the file-server name

// The current file-server name, blank-padded to 32 characters and ended by a zero byte
// (name holds 33 bytes); length 32.
void rpl_hostname(char* name, int32_t& length);

// A put-model request of the remote data management; reply the server's return code,
// status the transport's (0 both on success).
void rpl_putreq(const char* fsname, const char* logon, const char* password, const char* group,
                const char* subgroup, const char* model, const int32_t& count, const void* data,
                int32_t& reply, int32_t& status);

// The request manager's display and sending (the rest of the manager is in plthreq.h).
// Mode 6: the display text of node (a node of the user's list) into text, which holds
// 68 bytes for each of 6 + 2 x (body records) lines and one more. Status 0, 1 when the last
// model identifier could not be converted or node is no node of the list, 2 when the list
// is empty.
void hrq_display(int32_t node, char* text, int32_t& status);
// Mode 3: sends the count bytes at byte position `position` from the host request area's
// field 1; they must lie inside one loaded or given request node. Status 0 sent (or
// position 0), 1 not.
void hrq_sendbuf(int32_t position, int32_t count, int32_t& status);
// The count bytes at byte position `position` from field 1 when they lie inside the live
// block of node; null otherwise.
unsigned char* hrq_inblock(int32_t node, int32_t position, int32_t count);
// The same for a request image that lies inside the node `node` (any node of the pool,
// listed or not); used by the directory work for a request sent at once.
void hrq_sendnode(int32_t node, int32_t position, int32_t count, int32_t& status);
// Mode 7 after the naming: sub-operation 1 deletes node, 2 every node of the user's list,
// 4 sends and deletes every node, any other value sends and deletes node; dir and stem are
// the request directory (ending with "/") and the file-name stem. Status 0 deleted, -1 sent
// (and deleted), 1 a send failed (that node and the ones after it stay) or node is no node
// of the list.
void hrq_sendlist(int32_t subop, int32_t node, const char* dir, const char* stem,
                  int32_t& status);

// Whether node is a node of the list that starts at head.
bool hrq_inlist(int32_t head, int32_t node);
