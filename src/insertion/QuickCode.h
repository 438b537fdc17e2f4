// The Quick Code catalogue: every menu, separator and item of the "* Quick Code *" menu, in menu order,
// with what each item inserts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tagsmith {

enum class QuickCodeKind {
    Submenu, // a menu of items
    Separator, // a line between items
    Single, // one fragment through Add, with a caret offset
    Block, // lines through block insertion
    Wizard // opens the META tag wizard
};

struct QuickCodeItem
{
    std::string_view menu; // object name of the menu that holds the entry
    std::string_view name; // object name of the entry; the separators' names are not declared in the menus
    std::string_view caption; // as declared, ampersands included
    QuickCodeKind kind = QuickCodeKind::Single;
    std::string_view fragment = {}; // Single
    int32_t offset = 0; // Single: the caret offset, or what is taken from the fragment's length
    bool fromEnd = false; // Single: the caret offset is the fragment's length less offset
    std::span<const std::string_view> lines = {}; // Block

    int32_t caretOffset() const
    {
        const auto length = static_cast<int32_t>(fragment.size());
        return fromEnd ? length - offset : offset;
    }
};

// The whole catalogue, the menus' own rows before their entries, as a walk through the menu shows them.
std::span<const QuickCodeItem> quickCodeCatalogue();
// The entry with that object name, or null.
const QuickCodeItem *findQuickCodeItem(std::string_view name);

} // namespace tagsmith
