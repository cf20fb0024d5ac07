#include "core/dbf/DbfError.h"

namespace dbf {

Error::Error(ErrorKind kind, const QString &file, const QString &detail)
    : std::runtime_error((file + QStringLiteral(": ") + detail).toStdString())
    , m_kind(kind)
    , m_file(file)
    , m_detail(detail)
{ }

QString Error::message() const
{
    return m_file + QStringLiteral(": ") + m_detail;
}

} // namespace dbf
