/*
 * Matches Windows-style name patterns by turning each pattern into an anchored, case-blind regular
 * expression. matches() and matchingEntries() both build it through patternExpression();
 * matchingEntries() lists the pattern's folder and keeps the entries whose names fit its last
 * component.
 */
#include "core/util/Wildcards.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Wildcards {

namespace {

QString lastComponent(const QString &path)
{
    // Only "/" separates components here, so a backslash stays part of the name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QRegularExpression patternExpression(const QString &pattern)
{
    // "*.*" gets its own expression because the literal translation would demand a dot, and
    // "README" must match it too.
    if (pattern == QLatin1String("*.*"))
        return QRegularExpression(QStringLiteral("^.*$"),
                                  QRegularExpression::DotMatchesEverythingOption);
    QString expression = QStringLiteral("^");
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    expression += QLatin1Char('$');
    return QRegularExpression(expression,
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

bool hasWildcards(const QString &path)
{
    const QString name = lastComponent(path);
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

bool matches(const QString &pattern, const QString &name)
{
    return patternExpression(pattern).match(name).hasMatch();
}

QFileInfoList matchingEntries(const QString &patternPath, bool withFolders, bool withHidden)
{
    const QFileInfo pattern(patternPath);
    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot;
    if (withFolders)
        filters |= QDir::Dirs;
    if (withHidden)
        filters |= QDir::Hidden;
    const QRegularExpression expression = patternExpression(pattern.fileName());
    QFileInfoList out;
    const QFileInfoList entries = QDir(pattern.path()).entryInfoList(filters, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (expression.match(entry.fileName()).hasMatch())
            out << entry;
    }
    return out;
}

} // namespace Wildcards
