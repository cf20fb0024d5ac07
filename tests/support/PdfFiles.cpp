/*
 * Runs poppler's pdfinfo and pdftotext on a file and turns their output into a page count, a page
 * size and text. Any failure gives empty output, and so zero values or an empty string.
 */
#include "support/PdfFiles.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace PdfFiles {

namespace {

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A run longer than a minute or a non-zero exit code gives an empty string, never partial
    // output.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

Info info(const QString &path)
{
    Info result;
    const QString out = run(QStringLiteral("pdfinfo"), { path });
    // MultilineOption lets ^ match at the start of each line of pdfinfo's report; "Page size:  612
    // x 792 pts" gives 612 and 792.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                             QRegularExpression::MultilineOption)
                                              .match(out);
    const QRegularExpressionMatch size
        = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                             QRegularExpression::MultilineOption)
              .match(out);
    if (pages.hasMatch())
        result.pages = pages.captured(1).toInt();
    if (size.hasMatch()) {
        result.widthPts = size.captured(1).toDouble();
        result.heightPts = size.captured(2).toDouble();
    }
    return result;
}

QString text(const QString &path, int page)
{
    QStringList arguments { QStringLiteral("-layout"), QStringLiteral("-enc"),
                            QStringLiteral("UTF-8") };
    // A page of 0 or less leaves out -f and -l, so every page is extracted; "-" as the output file
    // sends the text to standard output.
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                  << QString::number(page);
    arguments << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments);
}

} // namespace PdfFiles
