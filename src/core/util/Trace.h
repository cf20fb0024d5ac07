#pragma once

#include <QString>

struct Session;

// The trace file debug.txt in the program folder, where the end of a test leaves progress marks.

// Appends `text` and a line break to debug.txt in `programFolder`, creating the file when
// missing. False when there is no program folder or the file cannot be written.
bool appendTrace(const QString &programFolder, const QString &text);

// appendTrace() in the session's program folder.
bool trace(const Session &session, const QString &text);
