#pragma once

namespace vt::test
{
/** How many requests the framework's connection to the X server has sent so far (0 without
    one): what a piece of work asked of the server shows as the difference. */
unsigned long xRequestsSent();
/** Whether the framework's connection holds requests in Xlib's output buffer that it has not
    sent to the server yet (a drawing left there reaches the screen only when something writes
    or reads the connection next). */
bool xRequestsUnsent();
} // namespace vt::test
