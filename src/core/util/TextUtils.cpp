#include "core/util/TextUtils.h"

#include <algorithm>

namespace TextUtils {

QString insertText(const QString &text, int position, const QString &inserted)
{
    const qsizetype at = std::clamp<qsizetype>(position, 0, text.size());
    return text.left(at) + inserted + text.mid(at);
}

QString stripExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype separator
        = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return dot > separator ? fileName.left(dot) : fileName;
}

} // namespace TextUtils
