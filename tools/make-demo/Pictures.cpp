/*
 * Renders emoji pictures to JPEG and packs them into password-protected ZIP archives. writeArchive
 * draws each entry through draw, which uses one emoji font built once per process, and nameOf
 * turns English words into the entry names.
 */
#include "make-demo/Pictures.h"

#include "core/util/ZipArchive.h"
#include "make-demo/BuildError.h"

#include <QBuffer>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace Pictures {

namespace {

const QString EmojiFamily = QStringLiteral("Noto Color Emoji");

QFont emojiFont()
{
    if (!QFontDatabase::families().contains(EmojiFamily))
        throw BuildError(QStringLiteral("the font \"%1\" is not installed "
                                        "(Debian package fonts-noto-color-emoji)")
                             .arg(EmojiFamily));
    QFont font(EmojiFamily);
    // The glyph gets three quarters of the square, 150 of the 200 pixels, which leaves a margin
    // around it.
    font.setPixelSize(Size * 3 / 4);
    // Every character from the emoji font: with fallback fonts a keycap sequence such as "5️⃣"
    // would be drawn as a plain digit beside an empty key.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace

QByteArray draw(const QString &emoji)
{
    // Built on the first call, so a missing font throws BuildError at the first picture, not at
    // start-up.
    static const QFont font = emojiFont();
    const QFontMetricsF metrics(font);
    // Code points counted as joiners need no glyph of their own. Every other one must be in the
    // emoji font itself, because font merging is switched off.
    for (const char32_t c : emoji.toUcs4()) {
        const bool joiner = c == 0x200D || c == 0xFE0F;
        if (!joiner && !metrics.inFontUcs4(c))
            throw BuildError(QStringLiteral("no glyph for the picture \"%1\"").arg(emoji));
    }

    QImage image(Size, Size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                               | QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.drawText(QRectF(0, 0, Size, Size), Qt::AlignCenter, emoji);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 90))
        throw BuildError(QStringLiteral("cannot encode the picture \"%1\" as JPEG").arg(emoji));
    return jpeg;
}

QString nameOf(const QString &word)
{
    QString name;
    // Example: "Ice-Cream!" lower-cases to "ice-cream!". The hyphen gives one underscore and "!"
    // another, which the loop below removes, giving "ice_cream". Leading separators add nothing
    // while the name is empty, and non-ASCII letters count as separators.
    for (const QChar c : word.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name;
}

void writeArchive(const QString &archive, const QList<Entry> &entries, const QString &password)
{
    ZipArchive zip;
    if (!zip.create(archive, password))
        throw BuildError(zip.errorString());
    for (const Entry &entry : entries) {
        if (!zip.addData(entry.name + QStringLiteral(".jpg"), draw(entry.emoji)))
            throw BuildError(zip.errorString());
    }
    if (!zip.close())
        throw BuildError(zip.errorString());
}

} // namespace Pictures
