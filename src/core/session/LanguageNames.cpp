/*
 * Converts language names between the folder form and the display form through one three-entry
 * table and proper-cases them. It also tells which script group a language belongs to and which
 * help number it has. Every test lower-cases its input first, so the caller's capitals never
 * matter.
 */
#include "core/session/LanguageNames.h"

#include <QStringList>

#include <array>
#include <utility>

namespace LanguageNames {

namespace {

using Pair = std::pair<QLatin1String, QLatin1String>;
// The folder forms are stored in lower case to match lower-cased input; the display forms keep
// their capitals for the learner.
constexpr std::array<Pair, 3> DisplayForms = { {
    { QLatin1String("chineses"), QLatin1String("Chinese (Simplified)") },
    { QLatin1String("chineset"), QLatin1String("Chinese (Traditional)") },
    { QLatin1String("portugueseb"), QLatin1String("Portuguese (Brazilian)") },
} };

bool isOneOf(const QString &language, std::initializer_list<QLatin1String> names)
{
    const QString lower = language.toLower();
    for (const QLatin1String &name : names)
        if (lower == name)
            return true;
    return false;
}

} // namespace

QString properCase(const QString &text)
{
    QString out = text.toLower();
    bool startOfWord = true;
    for (QChar &c : out) {
        if (startOfWord)
            c = c.toUpper();
        // Only a space starts a new word, so "new-york city" becomes "New-york City".
        startOfWord = c == QLatin1Char(' ');
    }
    return out;
}

QString displayName(const QString &folderName)
{
    const QString lower = folderName.toLower();
    for (const auto &[folder, display] : DisplayForms)
        if (lower == folder)
            return display;
    return folderName;
}

QString folderName(const QString &displayName)
{
    const QString lower = displayName.toLower();
    for (const auto &[folder, display] : DisplayForms)
        if (lower == display.toString().toLower())
            return properCase(folder);
    return properCase(displayName);
}

int helpNumber(const QString &primaryLanguage)
{
    static const QStringList numbered = {
        "english",  "spanish",  "french",  "italian", "german", "croatian",   "greek",
        "chineses", "chineset", "russian", "swedish", "arabic", "portuguese",
    };
    // indexOf gives -1 for an unlisted language such as "portugueseb", so adding one yields 0.
    // "german" sits at index 4 and gives 5.
    return int(numbered.indexOf(primaryLanguage.toLower())) + 1;
}

bool isChinese(const QString &language)
{
    return isOneOf(language, { QLatin1String("chineses"), QLatin1String("chineset") });
}

bool isArabic(const QString &language)
{
    return isOneOf(language, { QLatin1String("arabic") });
}

bool isAccented(const QString &language)
{
    return isOneOf(language,
                   { QLatin1String("croatian"), QLatin1String("french"), QLatin1String("german"),
                     QLatin1String("italian"), QLatin1String("portuguese"),
                     QLatin1String("portugueseb"), QLatin1String("spanish"),
                     QLatin1String("swedish") });
}

bool isNonLatin(const QString &language)
{
    return isOneOf(language,
                   { QLatin1String("russian"), QLatin1String("greek"), QLatin1String("arabic"),
                     QLatin1String("chineses"), QLatin1String("chineset") });
}

} // namespace LanguageNames
