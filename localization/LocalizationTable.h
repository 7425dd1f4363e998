#pragma once

#include <cstddef>
#include <span>
#include <string_view>

// One row of the text table: a key with its German and its English text, both UTF-8.
struct LocalizationEntry {
    std::string_view key;
    std::string_view german;
    std::string_view english;
};

inline constexpr std::size_t LOCALIZATION_ENTRY_COUNT = 203;

// Every row of the text table, in table order. The table is fixed at build time and lives for
// the whole run, so the views stay valid.
std::span<const LocalizationEntry, LOCALIZATION_ENTRY_COUNT> LocalizationEntries();
