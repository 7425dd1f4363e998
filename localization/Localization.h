#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// The German/English text table behind every user-facing text. Texts are stored as keys
// ("morvel_...") and looked up when they are displayed. Main thread only.
class Localization {
public:
    Localization() = delete;

    // The text of `key` in the current language, or "" when the key is not in the table (no
    // fall-back to the other language). The reference stays valid for the whole run.
    static const std::string& GetText(std::string_view key);

private:
    // Keys view the fixed table, so a lookup by std::string_view needs no allocation.
    using TranslationMap = std::unordered_map<std::string_view, std::string>;

    static inline const std::string NO_TEXT_FOUND_PLACEHOLDER;
    static inline std::unique_ptr<TranslationMap> _translationsDe;
    static inline std::unique_ptr<TranslationMap> _translationsEn;

public:
    // The language of the run (one per run, see platform/core/Services.h), read and set as a
    // flag: `Localization::IsGerman = false;`, `if (Localization::IsGerman)`.
    class LanguageFlag {
    public:
        operator bool() const;
        LanguageFlag& operator=(bool german);
        LanguageFlag() = default;
        LanguageFlag(const LanguageFlag&) = delete;
        LanguageFlag& operator=(const LanguageFlag&) = delete;
    };
    // The language of all lookups that follow: German when true (the default), English
    // otherwise. Setting it does not change texts already shown.
    static inline LanguageFlag IsGerman;

private:
    // Builds both maps from the table; runs once, on the first lookup.
    static void InitTranslations();
};
