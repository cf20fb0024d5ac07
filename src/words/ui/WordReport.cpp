#include "words/ui/WordReport.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace {

bool filled(const QStringList &row)
{
    return std::any_of(row.cbegin(), row.cend(), [](const QString &c) { return !c.isEmpty(); });
}

constexpr qreal MarginMm = 15.0;
constexpr int TitlePoints = 14;
constexpr int HeadingPoints = 11;
constexpr int FooterPoints = 8;
constexpr int TextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// Draws the pages of one report on a painter that has begun on the printer.
class PageWriter
{
public:
    PageWriter(QPainter &painter, QPrinter &printer, const WordReport::Content &content)
        : m_painter(painter)
        , m_printer(printer)
        , m_content(content)
        , m_page(printer.pageLayout().paintRectPixels(printer.resolution()))
    {
        m_page.moveTo(0, 0);
        const int columns = std::max<qsizetype>(1, content.headings.size());
        m_gap = m_printer.resolution() / 8.0; // an eighth of an inch between columns
        m_columnWidth = (m_page.width() - m_gap * (columns - 1)) / columns;
        m_columns = columns;
    }

    void write()
    {
        startPage();
        for (const QStringList &row : m_content.rows) {
            if (!filled(row))
                continue;
            m_painter.setFont(font(m_content.fontSize, false));
            const qreal height = rowHeight(row);
            if (m_y + height > m_bottom && m_y > m_top) {
                endPage();
                m_printer.newPage();
                startPage();
                m_painter.setFont(font(m_content.fontSize, false));
            }
            drawCells(row, height);
            m_y += height;
        }
        endPage();
    }

private:
    QFont font(int points, bool bold) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSize(points);
        f.setBold(bold);
        return f;
    }

    QRectF cellRect(int column, qreal height) const
    {
        return QRectF(column * (m_columnWidth + m_gap), m_y, m_columnWidth, height);
    }

    qreal rowHeight(const QStringList &cells) const
    {
        const QFontMetricsF metrics(m_painter.font(), m_painter.device());
        qreal height = metrics.height();
        for (int c = 0; c < m_columns && c < cells.size(); ++c) {
            const QRectF needed = metrics.boundingRect(cellRect(c, 1e6), TextFlags, cells[c]);
            height = std::max(height, needed.height());
        }
        return height + metrics.height() * 0.3;
    }

    void drawCells(const QStringList &cells, qreal height)
    {
        for (int c = 0; c < m_columns && c < cells.size(); ++c)
            m_painter.drawText(cellRect(c, height), TextFlags, cells[c]);
    }

    void startPage()
    {
        ++m_pageNumber;
        m_y = 0;
        m_painter.setFont(font(TitlePoints, true));
        const qreal titleHeight = rowHeight({ m_content.title });
        m_painter.drawText(QRectF(0, 0, m_page.width(), titleHeight), TextFlags, m_content.title);
        m_y = titleHeight + QFontMetricsF(m_painter.font(), m_painter.device()).height() * 0.5;

        m_painter.setFont(font(HeadingPoints, true));
        const qreal headingHeight = rowHeight(m_content.headings);
        drawCells(m_content.headings, headingHeight);
        m_y += headingHeight;
        m_painter.drawLine(QPointF(0, m_y), QPointF(m_page.width(), m_y));
        m_y += QFontMetricsF(m_painter.font(), m_painter.device()).height() * 0.3;
        m_top = m_y;

        m_painter.setFont(font(FooterPoints, false));
        m_footerHeight = QFontMetricsF(m_painter.font(), m_painter.device()).height();
        m_bottom = m_page.height() - m_footerHeight * 2;
    }

    void endPage()
    {
        m_painter.setFont(font(FooterPoints, false));
        m_painter.drawText(
            QRectF(0, m_page.height() - m_footerHeight, m_page.width(), m_footerHeight),
            Qt::AlignRight | Qt::AlignBottom, QString::number(m_pageNumber));
    }

    QPainter &m_painter;
    QPrinter &m_printer;
    const WordReport::Content &m_content;
    QRectF m_page;
    int m_columns = 1;
    qreal m_gap = 0;
    qreal m_columnWidth = 0;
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
