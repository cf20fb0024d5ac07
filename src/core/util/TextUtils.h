#pragma once

#include <QByteArrayView>
#include <QString>

namespace TextUtils {

// The first `position` characters of `text`, then `inserted`, then the rest of `text`. A position
// before the start inserts at the start, one past the end appends.
QString insertText(const QString &text, int position, const QString &inserted);

// The file name without its extension: the text before its last ".". A name without a dot in its
// last component comes back unchanged; dots in folder names do not count.
QString stripExtension(const QString &fileName);

// UTF-8 bytes of a piece of text (a field, a cell) as text. A U+FEFF at their start is a character
// of the text (a zero-width no-break space) and is kept, where QString::fromUtf8 would drop it as
// a byte order mark.
QString fromUtf8Text(QByteArrayView bytes);

} // namespace TextUtils
