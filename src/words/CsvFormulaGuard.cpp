#include "words/CsvFormulaGuard.h"

namespace CsvFormulaGuard {

namespace {

// A number a spreadsheet reads as a number and never as a formula: a sign, digits and at most
// one decimal point or comma with digits after it.
bool plainNumber(QStringView text)
{
    qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    qsizetype digits = 0;
    bool separator = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ++digits;
        } else if ((c == u'.' || c == u',') && !separator && digits > 0) {
            separator = true;
            digits = 0;
        } else {
            return false;
        }
    }
    return digits > 0;
}

} // namespace

bool needsGuard(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u'\'')
        ++i;
    const QStringView rest = text.sliced(i);
    if (rest.isEmpty())
        return false;
    const QChar first = rest.front();
    if (first != u'=' && first != u'+' && first != u'-' && first != u'@' && first != u'\t'
        && first != u'\r')
        return false;
    return rest != u"-" && !plainNumber(rest);
}

QString guard(const QString &text)
{
    return needsGuard(text) ? QLatin1Char('\'') + text : text;
}

QString unguard(QStringView text)
{
    if (text.startsWith(u'\'') && needsGuard(text.sliced(1)))
        return text.sliced(1).toString();
    return text.toString();
}

} // namespace CsvFormulaGuard
