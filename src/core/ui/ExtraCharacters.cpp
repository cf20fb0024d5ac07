/*
 * Reads the learning language's extra characters from a table and puts them on buttons. load fills
 * a List that fillButtons then shows, and insert types a clicked caption into a text box; the
 * three steps share no state.
 */
#include "core/ui/ExtraCharacters.h"

#include "core/dbf/Table.h"
#include "core/session/Session.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>

namespace ExtraCharacters {

QString tablePath(const Session &session)
{
    return session.installFileIn(session.languageAdsFolder, QStringLiteral("adsc.dbf"));
}

List load(const Session &session)
{
    List list;
    const QString path = tablePath(session);
    // A missing table is reported by its path before the table engine is asked to open it.
    if (!QFileInfo::exists(path)) {
        list.problem = path + QStringLiteral(" not found");
        return list;
    }
    try {
        dbf::Table table(path, dbf::OpenMode::ReadOnly, session.databaseKey);
        // Stops at maxCharacters, so a table of 15 records yields 11 characters.
        for (bool more = table.first(); more && list.characters.size() < maxCharacters;
             more = table.skip())
            list.characters << table.field(2).text().trimmed();
    } catch (const dbf::Error &e) {
        // Characters read before the failure are dropped, so a problem comes with an empty list in
        // both failing cases.
        list.characters.clear();
        list.problem = e.message();
    }
    return list;
}

void fillButtons(const QList<QAbstractButton *> &buttons, const QStringList &characters)
{
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton *button = buttons.at(i);
        if (!button)
            continue;
        const QString caption = i < characters.size() ? characters.at(i) : QString();
        button->setText(caption);
        button->setVisible(!caption.isEmpty());
    }
}

void insert(QLineEdit *box, const QString &text)
{
    if (!box)
        return;
    const QString current = box->text();
    const int caret = qBound(0, box->cursorPosition(), int(current.size()));
    box->setText(current.left(caret) + text + current.mid(caret));
    box->setFocus();
    box->setCursorPosition(caret + int(text.size()));
}

} // namespace ExtraCharacters
