#pragma once

#include <QString>

class QWidget;
struct Session;

// Shows a word's picture on a window with a frame `fraImage` holding a label `imgWord`.
namespace PictureDisplay {

// Takes `pictureName` + ".jpg" from the archive programParent/images/<archiveName>.zip (found
// whatever the letter case), opened with the session's archive password, and shows it in
// `imgWord` centred in `fraImage`. The entry is extracted into a temporary folder inside the
// user's data folder and removed again once loaded. An empty picture name, a missing or damaged
// archive, a wrong password, a missing entry or a picture that does not load hide the frame;
// nothing is reported. An archive name that is not a plain file name counts as missing.
//
// Where `imgWord` is placed by a layout, the layout positions it and the label centres the
// picture; otherwise the label takes the picture's size and is moved to the frame's centre.
void show(QWidget *window, Session &session, const QString &pictureName,
          const QString &archiveName);

} // namespace PictureDisplay
