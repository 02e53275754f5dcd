/*
 * Keeps one editor factory for the process in an atomic pointer, so registration and lookup need
 * no lock.
 */
#include "core/EditorFactory.h"

#include <atomic>

namespace vt
{
namespace
{
std::atomic<EditorFactory> editorFactory { nullptr };
} // namespace

void registerEditorFactory (EditorFactory factory) noexcept
{
    editorFactory.store (factory);
}

EditorFactory registeredEditorFactory() noexcept
{
    return editorFactory.load();
}
} // namespace vt
