#include "words/ui/WordReport.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

bool filled(const QStringList &row)
{
    return std::any_of(row.cbegin(), row.cend(), [](const QString &c) { return !c.isEmpty(); });
}

constexpr qreal MarginMm = 15.0;
constexpr int TitlePoints = 14;
constexpr int HeadingPoints = 11;
constexpr int FooterPoints = 8;

// One face in several sizes: the title and headings stand out by their size and the rule below
// them, and the document embeds a single font. Latin text is not shaped, so no ligature stands
// for "ff" or "fi": a word copied from the PDF, or searched for in it, is the word itself.
// Scripts that need shaping (Arabic, Indic) are shaped all the same.
QFont reportFont(int points)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(points);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// One cell's text wrapped at word boundaries into its column's width. The text is shaped once:
// the same layout gives the row's height for the page break and then draws the cell.
class CellText
{
public:
    CellText(const QString &text, const QFont &font, const QPaintDevice *device, qreal width)
        : m_layout(std::make_unique<QTextLayout>(
            QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device))
    {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WordWrap);
        m_layout->setTextOption(option);
        m_layout->beginLayout();
        for (QTextLine line = m_layout->createLine(); line.isValid();
             line = m_layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout->endLayout();
    }

    qreal height() const { return m_height; }
    void draw(QPainter &painter, QPointF at) const { m_layout->draw(&painter, at); }

private:
    std::unique_ptr<QTextLayout> m_layout; // held apart: a layout cannot be moved
    qreal m_height = 0;
};

// Draws the pages of one report on a painter that has begun on the printer.
class PageWriter
{
public:
    PageWriter(QPainter &painter, QPrinter &printer, const WordReport::Content &content)
        : m_painter(painter)
        , m_printer(printer)
        , m_content(content)
        , m_page(printer.pageLayout().paintRectPixels(printer.resolution()))
        , m_rowFont(reportFont(content.fontSize))
        , m_footerFont(reportFont(FooterPoints))
    {
        m_page.moveTo(0, 0);
        const int columns = std::max<qsizetype>(1, content.headings.size());
        m_gap = m_printer.resolution() / 8.0; // an eighth of an inch between columns
        m_columnWidth = (m_page.width() - m_gap * (columns - 1)) / columns;
        m_columns = columns;
        m_rowLine = lineHeight(m_rowFont);
        m_footerHeight = lineHeight(m_footerFont);
        m_bottom = m_page.height() - m_footerHeight * 2;
    }

    void write()
    {
        startPage();
        for (const QStringList &row : m_content.rows) {
            if (!filled(row))
                continue;
            const std::vector<CellText> cells = layOut(row, m_rowFont);
            const qreal height = rowHeight(cells, m_rowLine);
            if (m_y + height > m_bottom && m_y > m_top) {
                endPage();
                m_printer.newPage();
                startPage();
            }
            draw(cells);
            m_y += height;
        }
        endPage();
    }

private:
    qreal lineHeight(const QFont &font) const
    {
        return QFontMetricsF(font, m_painter.device()).height();
    }

    std::vector<CellText> layOut(const QStringList &row, const QFont &font) const
    {
        std::vector<CellText> cells;
        const int count = std::min<int>(m_columns, int(row.size()));
        cells.reserve(std::size_t(count));
        for (int c = 0; c < count; ++c)
            cells.emplace_back(row[c], font, m_painter.device(), m_columnWidth);
        return cells;
    }

    // A row is as high as its highest cell, and at least one line of its font: rows follow each
    // other as the lines of a text do (the font's height holds the space between lines).
    qreal rowHeight(const std::vector<CellText> &cells, qreal least) const
    {
        qreal height = least;
        for (const CellText &cell : cells)
            height = std::max(height, cell.height());
        return height;
    }

    void draw(const std::vector<CellText> &cells)
    {
        for (std::size_t c = 0; c < cells.size(); ++c)
            cells[c].draw(m_painter, QPointF(qreal(c) * (m_columnWidth + m_gap), m_y));
    }

    void startPage()
    {
        ++m_pageNumber;
        const QFont titleFont = reportFont(TitlePoints);
        const CellText title(m_content.title, titleFont, m_painter.device(), m_page.width());
        title.draw(m_painter, QPointF(0, 0));
        const qreal titleLine = lineHeight(titleFont);
        m_y = std::max(title.height(), titleLine) + titleLine * 0.5;

        const QFont headingFont = reportFont(HeadingPoints);
        const std::vector<CellText> headings = layOut(m_content.headings, headingFont);
        draw(headings);
        const qreal headingLine = lineHeight(headingFont);
        m_y += rowHeight(headings, headingLine);
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_page.width(), m_y));
        m_y += headingLine * 0.3;
        m_top = m_y;
    }

    void endPage()
    {
        m_painter.setFont(m_footerFont);
        m_painter.drawText(
            QRectF(0, m_page.height() - m_footerHeight, m_page.width(), m_footerHeight),
            Qt::AlignRight | Qt::AlignBottom, QString::number(m_pageNumber));
    }

    QPainter &m_painter;
    QPrinter &m_printer;
    const WordReport::Content &m_content;
    QRectF m_page;
    QFont m_rowFont;
    QFont m_footerFont;
    int m_columns = 1;
    qreal m_gap = 0;
    qreal m_columnWidth = 0;
    qreal m_rowLine = 0; // the height of one line of the rows' font
    qreal m_y = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    qreal m_footerHeight = 0;
    int m_pageNumber = 0;
};

} // namespace

WordReport::WordReport(Content content)
    : m_content(std::move(content))
{
    m_content.rows.removeIf([](const QStringList &row) { return !filled(row); });
}

QString WordReport::wordListTitle(const QString &name, int words)
{
    return QStringLiteral("Glossarion  - ") + name + QStringLiteral(" - ") + QString::number(words)
        + QStringLiteral(" Words");
}

QString WordReport::notepadTitle(int words)
{
    return QStringLiteral("Glossarion Notepad - ") + QString::number(words)
        + QStringLiteral(" Words");
}

int WordReport::filledRowCount(const QList<QStringList> &rows)
{
    return int(std::count_if(rows.cbegin(), rows.cend(), filled));
}

QPageSize::PageSizeId WordReport::paperAt(int position)
{
    return position == 1 ? QPageSize::A4 : QPageSize::Letter;
}

void WordReport::setUp(QPrinter &printer) const
{
    printer.setDocName(m_content.title);
    printer.setPageLayout(QPageLayout(QPageSize(m_content.paper), QPageLayout::Portrait,
                                      QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm),
                                      QPageLayout::Millimeter));
}

bool WordReport::paint(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PageWriter(painter, printer, m_content).write();
    return painter.end();
}

bool WordReport::printToPdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    setUp(printer);
    return paint(printer) && QFileInfo(path).size() > 0;
}
