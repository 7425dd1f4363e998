/*
 * Looks up display texts in one of two hash maps, one per language, both filled from the fixed
 * table on the first lookup. The language sits in a service object that the flag reads and writes,
 * so each lookup follows the setting at that moment.
 */
#include "localization/Localization.h"

#include "localization/LocalizationTable.h"
#include "platform/core/Services.h"

namespace {
// The flag object itself has no data; this setting is its only state, and it starts as German.
struct LanguageSetting {
    bool german = true;
};
}  // namespace

Localization::LanguageFlag::operator bool() const {
    return Engine::CurrentService<LanguageSetting>().german;
}
Localization::LanguageFlag& Localization::LanguageFlag::operator=(bool german) {
    Engine::CurrentService<LanguageSetting>().german = german;
    return *this;
}

// Either branch of the return yields a string that outlives the call, the map's own or the shared
// placeholder, so no reference to a temporary escapes. The language is read afresh on each call,
// which lets a switch take effect without rebuilding the maps.
const std::string& Localization::GetText(std::string_view key) {
    if (!_translationsDe || !_translationsEn) {
        InitTranslations();
    }
    const TranslationMap& translations = IsGerman ? *_translationsDe : *_translationsEn;
    const auto it = translations.find(key);
    return it != translations.end() ? it->second : NO_TEXT_FOUND_PLACEHOLDER;
}

// Replacing the maps destroys their strings, so running this again would leave references handed
// out by GetText dangling. The null test in GetText is what limits it to the first lookup.
void Localization::InitTranslations() {
    _translationsDe = std::make_unique<TranslationMap>();
    _translationsEn = std::make_unique<TranslationMap>();
    const auto entries = LocalizationEntries();
    // Room for all rows up front spares rehashing while the maps fill.
    _translationsDe->reserve(entries.size());
    _translationsEn->reserve(entries.size());
    // Both maps get the same keys, so a key found in one language is found in the other. The keys
    // stay views into the table, while the texts are copied into strings the maps own.
    for (const LocalizationEntry& entry : entries) {
        _translationsDe->emplace(entry.key, entry.german);
        _translationsEn->emplace(entry.key, entry.english);
    }
}
