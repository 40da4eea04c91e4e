// The list display's handler of locator and pick events in its screen areas.
// pending: the list display does not lay its lists out in screen areas of their own yet;
// ld_areageo takes no event (handled and result 0).
#pragma once

#include <cstdint>

void ld_areageo(int32_t& handled, int32_t& result);
