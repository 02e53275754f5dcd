#pragma once

namespace vt
{
/** Makes every processor's createEditor build the main editor window. The plug-in module and
    the standalone application call it once at start. */
void registerMainEditorFactory() noexcept;
} // namespace vt
