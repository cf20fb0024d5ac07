#pragma once

#include <QString>

#include <stdexcept>

namespace dbf {

enum class ErrorKind {
    NotFound, // the file does not exist
    Io, // the operating system refused a read or write
    NotDbase, // the file is not a dBASE table at all
    Corrupt, // a dBASE header or record area that does not add up
    WrongKey, // an encrypted table opened without its key or with another key
    Usage, // a call the table cannot serve (write on a read-only table, no current record …)
};

// Every failure of the table engine. The message always names the file.
class Error : public std::runtime_error
{
public:
    Error(ErrorKind kind, const QString &file, const QString &detail);

    ErrorKind kind() const { return m_kind; }
    const QString &file() const { return m_file; }
    const QString &detail() const { return m_detail; }
    // "<file>: <detail>", ready for a message box.
    QString message() const;

private:
    ErrorKind m_kind;
    QString m_file;
    QString m_detail;
};

} // namespace dbf
