#pragma once

#include <QString>

// The forms of a language name. The folder form is in Proper case ("Spanish", "Chineses",
// "Portugueseb"); the display form is what the learner reads ("Chinese (Simplified)"). Every
// comparison is made on the lower-case text.
namespace LanguageNames {

// Every blank-separated word with a capital first letter and the rest in lower case.
QString properCase(const QString &text);
// "Chineses" → "Chinese (Simplified)", "Chineset" → "Chinese (Traditional)",
// "Portugueseb" → "Portuguese (Brazilian)"; any other name unchanged.
QString displayName(const QString &folderName);
// The reverse of displayName, in Proper case.
QString folderName(const QString &displayName);
// The number of the help file of a primary language; 0 for a language without one.
int helpNumber(const QString &primaryLanguage);

bool isChinese(const QString &language); // chineses, chineset
bool isArabic(const QString &language);
bool isAccented(const QString &language); // languages written with accented Latin letters
bool isNonLatin(const QString &language); // russian, greek, arabic, chineses, chineset

} // namespace LanguageNames
