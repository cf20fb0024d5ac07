#pragma once

#include <QString>
#include <QStringList>

struct Session;

// The eighteen categories by index and tag, and the entries of the windows' category boxes.
namespace CategoryNames {

// The categories listed in cats.dbf: 1 to 17 (the hot list, 18, is not among them).
constexpr int ListedCount = 17;

// The tag of a 0-based index, as the windows build table names from it: 0 "GettingStarted",
// 1 "food", 2 "Body", … 16 "custom3", 17 "hotlist"; "" for any other index.
QString tagOfIndex(int index);

// The 1-based index of a tag, letter case ignored: "gettingstarted" 1 … "custom3" 17; 0 for any
// other text, the hot list's tag included.
int indexOfTag(const QString &tag);

// The display name that cats.dbf starts with for a category 1 to 17; "" for any other index.
QString defaultName(int index);

// The display names of categories 1 to 17: fields 1 to 17 of record 1 of cats.dbf in the user's
// data folder, trimmed. A table that cannot be read (or a field it lacks) gives the default name,
// so that entry n of the list is always category n.
QStringList displayNames(const Session &session);

// The window names that change the category box.
inline const QString ManageWordsWindow = QStringLiteral("frmManageWords");
inline const QString CompareWindow = QStringLiteral("frmCompare");

// The entries of the category box of window `callerWindow`: "Select Category" first for the
// manage-words window, the 17 display names, and "Hotlist" last except for the compare window.
QStringList boxEntries(const Session &session, const QString &callerWindow);

} // namespace CategoryNames
