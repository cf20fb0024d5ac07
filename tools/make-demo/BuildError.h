#pragma once

#include <QString>

#include <stdexcept>

// A failure that stops the build of the demo installation; the text says what and where.
class BuildError : public std::runtime_error
{
public:
    explicit BuildError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
