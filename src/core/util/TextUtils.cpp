/*
 * Small text helpers: inserting at a position clamped into the text, cutting the extension off the
 * last path component, and decoding UTF-8 so that a leading U+FEFF stays in the text.
 */
#include "core/util/TextUtils.h"

#include <QStringDecoder>

#include <algorithm>

namespace TextUtils {

QString insertText(const QString &text, int position, const QString &inserted)
{
    // Clamping makes -3 insert at 0, and 99 in a 5-character text append at 5.
    const qsizetype at = std::clamp<qsizetype>(position, 0, text.size());
    return text.left(at) + inserted + text.mid(at);
}

QString stripExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator
        = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    // For "a.b/c" the dot at 1 lies before the separator at 3, so the name comes back whole.
    return dot > separator ? fileName.left(dot) : fileName;
}

QString fromUtf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

} // namespace TextUtils
