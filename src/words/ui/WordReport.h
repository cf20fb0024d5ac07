#pragma once

#include "core/session/PrintJob.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

// A printed list of words: a title and the column headings at the top of every page, then the
// rows at the chosen font size, on Letter or A4 paper. The print window and the drills print
// word lists with it (two columns), the Find window its notepad (three columns). The caller
// hands over everything the report shows; rows whose cells are all empty are left out.
//
//     WordReport report({ WordReport::wordListTitle(name, WordReport::filledRowCount(rows)),
//                         { session.primaryLanguage, session.learningLanguage }, rows,
//                         settings.fontPoints(), WordReport::paperAt(settings.paperSize) });
//     if (dialogs.printPreview(title, report) == PrintOutcome::NoPrinter)
//         …interface text 136…
class WordReport : public PrintJob
{
public:
    struct Content
    {
        QString title;
        QStringList headings; // one per column
        QList<QStringList> rows; // a row may have fewer cells than there are headings
        int fontSize = 10; // points, of the rows
        QPageSize::PageSizeId paper = QPageSize::Letter;
    };

    explicit WordReport(Content content);

    const Content &content() const { return m_content; }

    // "Glossarion  - " + name + " - " + words + " Words" (two blanks after the product name).
    static QString wordListTitle(const QString &name, int words);
    // "Glossarion Notepad - " + words + " Words".
    static QString notepadTitle(int words);
    // The rows with at least one cell that is not empty.
    static int filledRowCount(const QList<QStringList> &rows);
    // The paper of a position in PrintSettings::paperNames(): 1 A4, any other Letter.
    static QPageSize::PageSizeId paperAt(int position);

    void setUp(QPrinter &printer) const override;
    bool paint(QPrinter &printer) const override;
    bool printToPdf(const QString &path) const override;

private:
    Content m_content;
};
