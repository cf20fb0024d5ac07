#pragma once

#include <QString>

namespace TextUtils {

// The first `position` characters of `text`, then `inserted`, then the rest of `text`. A position
// before the start inserts at the start, one past the end appends.
QString insertText(const QString &text, int position, const QString &inserted);

// The file name without its extension: the text before its last ".". A name without a dot in its
// last component comes back unchanged; dots in folder names do not count.
QString stripExtension(const QString &fileName);

} // namespace TextUtils
