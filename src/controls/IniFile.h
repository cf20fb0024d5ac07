#pragma once

#include <QString>

// Private-profile INI functions: whole-file reads and writes of one section or key, each call
// loading the file afresh. Reads of absent files, sections or keys give "". Writes replace the file
// atomically (see IniDocument::save) and return true when the file was written; they never create
// the folder the file lives in.
namespace iniFiles {

// The number of characters the read buffers hold, terminating NULs included.
inline constexpr int bufferSize = 255;

// The entries of the section as "key=value" texts separated by NUL characters (QChar(0)), without
// a NUL after the last entry. The whole list must fit the buffer together with its two closing
// NULs, so at most bufferSize - 2 = 253 characters come back: a longer list is cut after its
// 253rd character, exactly as far as the buffer would have been filled, and a NUL left at the end
// by that cut is dropped.
QString readSection(const QString &file, const QString &section);

// The value of the key, "" when absent, at most bufferSize (255) characters. A value enclosed in a
// pair of matching double or single quotes comes back without them.
QString readKey(const QString &file, const QString &section, const QString &key);

// Replaces the entries of the section with the NUL-separated "key=value" entries of text; a
// trailing NUL and empty entries are ignored, and so are entries without a key before the '='.
bool writeSection(const QString &file, const QString &section, const QString &text);

// Sets the key, adding the section and key when missing. The value ends at its first NUL. Names
// or values with line breaks are refused.
bool writeKey(const QString &file, const QString &section, const QString &key,
              const QString &value);

} // namespace iniFiles

// The INI class of the update window: one file name kept as a property, used whenever a call
// passes an empty file name.
class clsINI
{
public:
    clsINI() = default;
    explicit clsINI(const QString &iniFile);

    QString INIFile() const { return m_iniFile; }
    void setINIFile(const QString &file) { m_iniFile = file; }

    // The value as a 128-character buffer receives it, cut at its first NUL and trimmed; "" when
    // the file, section or key is missing or anything else fails.
    QString ReadIni(const QString &section, const QString &key,
                    const QString &fileName = QString()) const;
    // True when the value was written; false on any failure (no file name, a missing or read-only
    // folder, an invalid name), never an exception.
    bool WriteIni(const QString &section, const QString &key, const QString &value,
                  const QString &fileName = QString()) const;

    static constexpr int readBufferSize = 128;

private:
    QString m_iniFile;
};
