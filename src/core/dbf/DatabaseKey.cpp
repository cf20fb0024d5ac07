/*
 * Builds a key by copying at most Size bytes of the text's UTF-8 form into a zeroed array, so
 * longer texts are cut and shorter ones keep zero padding.
 */
#include "core/dbf/DatabaseKey.h"

#include <algorithm>

namespace dbf {

DatabaseKey DatabaseKey::fromText(const QString &text)
{
    DatabaseKey key;
    const QByteArray bytes = text.toUtf8();
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), Size), key.m_bytes.begin());
    return key;
}

QString DatabaseKey::defaultText()
{
    return QStringLiteral("Glossarion word store 7Qm2xV9kLr4TzWp8Hc3Nd6Fb");
}

} // namespace dbf
