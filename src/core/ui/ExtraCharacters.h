#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLineEdit;
struct Session;

// The special characters of the learning language: letters a keyboard may lack, offered on a
// row of buttons beside the text boxes of the test, find and word windows.
//
//     const ExtraCharacters::List chars = ExtraCharacters::load(session);
//     if (!chars.problem.isEmpty())
//         dialogs.messageBox(title, chars.problem, MessageIcon::None);
//     ExtraCharacters::fillButtons(buttons, chars.characters);
//     ...
//     ExtraCharacters::insert(box, button->text()); // on a button click
namespace ExtraCharacters {

// The windows have this many buttons; later records of the table are not used.
constexpr int maxCharacters = 11;

struct List
{
    // Field 2 of each record, trimmed, in record order; at most maxCharacters.
    QStringList characters;
    // Empty when the table was read; otherwise the text to show the learner: the table's path
    // followed by " not found" when it is missing, the table engine's message when it cannot be
    // read. `characters` is then empty.
    QString problem;
};

// The table languageAdsFolder/adsc.dbf (the learning language's system tables), read only.
QString tablePath(const Session &session);
List load(const Session &session);

// Gives button i the caption characters[i] and hides every button left without a caption.
void fillButtons(const QList<QAbstractButton *> &buttons, const QStringList &characters);

// Inserts `text` into `box` at the caret: the text before the caret, then `text`, then the text
// after the caret. A selection is not replaced. The box gets the focus and the caret is put
// after the inserted text. Does nothing for a null box.
void insert(QLineEdit *box, const QString &text);

} // namespace ExtraCharacters
