#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for test set-up and checks.
namespace TestFiles {

// The file's bytes; `missing` when it cannot be read.
QByteArray read(const QString &path, const QByteArray &missing = QByteArray());
// Writes the bytes, creating the folder; fails the running test when it cannot.
void write(const QString &path, const QByteArray &bytes);

} // namespace TestFiles
