#pragma once

namespace vt::test
{
/** How many requests the framework's connection to the X server has sent so far (0 without
    one): what a piece of work asked of the server shows as the difference. */
unsigned long xRequestsSent();
} // namespace vt::test
