/*
 * Implements the main window's widget-free decisions as free functions over strings, a Session and
 * a date. Test types are compared as lower-case strings: testTypeOf normalises a stored value or
 * falls back to defaultTestType, and testTypeLabel and choiceColumn expect that normalised value.
 * checkTestStart sorts a click into one outcome in a fixed order, and refusalText turns the
 * refusal into a message. updateCheckDue combines the Updates switch, updateIntervalDays and the
 * last check date read through TkDate.
 */
#include "app/MainWindowLogic.h"

#include "core/session/LanguageNames.h"
#include "core/session/Session.h"
#include "study/timekeeping/TkDate.h"

namespace MainWindowLogic {

namespace {

bool sameText(const QString &a, const char *b)
{
    // The comparison ignores case, so "Greek" and "GREEK" both match "greek".
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString defaultTestType(const QString &learningLanguage)
{
    // Chinese and Arabic are recognised through LanguageNames, while Greek is matched by its name
    // alone.
    if (LanguageNames::isChinese(learningLanguage) || sameText(learningLanguage, "greek")
        || LanguageNames::isArabic(learningLanguage))
        return HearWord;
    return MultipleChoice;
}

QString testTypeOf(const QString &learningLanguage, const QString &stored)
{
    // The value is trimmed and lower-cased because the three constants are lower-case: " HearWord
    // " gives "hearword", and "quiz" gives the language's default.
    const QString type = stored.trimmed().toLower();
    if (type == MultipleChoice || type == HearWord || type == TypeAnswer)
        return type;
    return defaultTestType(learningLanguage);
}

QString testTypeLabel(const Session &session, const QString &testType)
{
    // The comparison is exact, so any value that is neither typeanswer nor hearword gets the
    // multiple choice label.
    if (testType == TypeAnswer)
        return session.textOr(295, QStringLiteral("Type Answer"));
    if (testType == HearWord)
        return session.textOr(131, QStringLiteral("Hear Word"));
    return session.textOr(169, QStringLiteral("Multiple Choice"));
}

QString windowTitle(const Session &session)
{
    return QStringLiteral("Glossarion ") + session.primaryLanguage + QLatin1Char('-')
        + session.learningLanguageTitle + QStringLiteral(" --- ") + session.text(455);
}

QString closeCaption(const Session &session)
{
    return session.textOr(111, QStringLiteral("E&xit"));
}

QString pairLabel(const Session &session)
{
    // Every Chinese variant shows as "Chinese". primaryFirst sets the order: English and Spanish
    // give "English-Spanish" when it is true and "Spanish-English" when it is false.
    const QString learning = LanguageNames::isChinese(session.learningLanguage)
        ? QStringLiteral("Chinese")
        : session.learningLanguage;
    return session.primaryFirst ? session.primaryLanguage + QLatin1Char('-') + learning
                                : learning + QLatin1Char('-') + session.primaryLanguage;
}

bool tipsLanguage(const QString &primaryLanguage)
{
    return sameText(primaryLanguage, "english") || sameText(primaryLanguage, "croatian")
        || sameText(primaryLanguage, "spanish");
}

TestStart checkTestStart(int chosenCategory, int column, const Counts &counts)
{
    // The order of the checks matters. A click in another column is refused even when no category
    // is chosen, and an unreadable table is reported before an empty one. AllBanked uses <= 0, so
    // 10 words with 12 banked also count as all banked.
    if (chosenCategory == 0 && column == 0)
        return TestStart::NoCategoryChosen;
    if (column != 0)
        return TestStart::NotFirstColumn;
    if (!counts.readable)
        return TestStart::Unreadable;
    if (counts.words == 0)
        return TestStart::NoWords;
    if (counts.notBanked() <= 0)
        return TestStart::AllBanked;
    return TestStart::Go;
}

QString refusalText(const Session &session, TestStart refusal)
{
    switch (refusal) {
    case TestStart::NoCategoryChosen:
        return session.textOr(540, QStringLiteral("Please click on one of the buttons below"));
    case TestStart::NotFirstColumn:
        return session.textOr(
            203, QStringLiteral("Please click on one of the subjects from the left hand column"));
    case TestStart::NoWords:
        return session.textOr(393, QStringLiteral("There are no words in this category"));
    case TestStart::AllBanked:
        return session.textOr(19, QStringLiteral("All words in this category have been banked"));
    case TestStart::Go:
    // Unreadable has no text here, so it falls through to the empty string.
    case TestStart::Unreadable:
        break;
    }
    return {};
}

int choiceColumn(const QString &testType)
{
    return testType == HearWord ? 3 : 4;
}

std::optional<int> updateIntervalDays(const QString &interval)
{
    const QString value = interval.trimmed();
    // Some traces: "" gives 7, "2" gives 14, "4" gives nothing, "30" gives 30, and "Never" fails
    // toInt and gives nothing.
    if (value.isEmpty())
        return 7;
    bool number = false;
    const int n = value.toInt(&number);
    if (!number)
        return std::nullopt; // "Never" and anything else that is no interval
    if (n >= 0 && n <= 3)
        return 7 * (n + 1);
    if (n >= 5)
        return n;
    return std::nullopt; // code 4 and negative values
}

bool updateCheckDue(const QString &updates, const QString &interval, const QString &lastUpdate,
                    const QDate &today)
{
    // Only "0" after trimming turns checks off; an empty or any other value leaves them on.
    if (updates.trimmed() == QLatin1String("0"))
        return false;
    const std::optional<int> days = updateIntervalDays(interval);
    if (!days)
        return false;
    // An empty LastUpdate never makes a check due, whatever the interval.
    if (lastUpdate.trimmed().isEmpty())
        return false; // counts as checked today
    // The date is read in the locale's order, and a string that gives no valid date makes the
    // check due at once.
    const QDate last = TkDate::read(lastUpdate.trimmed(), TkDate::localeOrder());
    if (!last.isValid())
        return true;
    // With a 7-day interval, a check ten days ago is due (10 >= 7) and one six days ago is not.
    return last.daysTo(today) >= *days;
}

QString chineseFontChoice(const QStringList &families)
{
    // Each preferred name is tried against the whole list before the next, so an Arial Unicode
    // family wins even when a SimSun family is listed first; value(0) gives "" for an empty list.
    for (const char *preferred : { "arial unicode", "simsun" })
        for (const QString &family : families)
            if (family.contains(QLatin1String(preferred), Qt::CaseInsensitive))
                return family;
    return families.value(0);
}

QString reinitialiseQuestion(const Session &session)
{
    // The four texts are joined by newlines, and the last one is indented by 13 spaces.
    return session.text(61) + QLatin1Char('\n') + session.text(17) + QLatin1Char('\n')
        + session.text(185) + QLatin1Char('\n') + QString(13, QLatin1Char(' ')) + session.text(314);
}

} // namespace MainWindowLogic
