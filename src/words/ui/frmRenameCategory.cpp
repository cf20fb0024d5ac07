/*
 * Renames one category of cats.dbf and sets its kind. The constructor reads every name and kind
 * once, finds the row from session.windowCategory, and fills in the old name and the kind options.
 * apply checks the typed name against the names read then, writes the name and kind of that single
 * row, and updates the session. A failed read leaves the list empty, which keeps Apply disabled.
 */
#include "words/ui/frmRenameCategory.h"
#include "ui_frmRenameCategory.h"

#include "core/dbf/DbfError.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"
#include "words/CategoryOperations.h"
#include "words/CatsTable.h"

namespace L = CategoryLayout;

frmRenameCategory::frmRenameCategory(Session &session, DialogService &dialogs, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmRenameCategory>())
    , m_session(session)
    , m_dialogs(dialogs)
{
    ui->setupUi(this);
    WindowTexts::apply(this, session,
                       { { QStringLiteral("fraRename"), 521 },
                         { QStringLiteral("lblOldName"), 563 },
                         { QStringLiteral("lblNewName"), 562 },
                         { QStringLiteral("cmdClose"), 25 },
                         { QStringLiteral("cmdCancel"), 51 } });
    SpecialFontRules::install(this, session);

    // An unknown tag gives index 0, which the check below treats as not listed, so Apply stays
    // disabled.
    const L::Category *category = L::byTag(session.windowCategory);
    m_index = category ? category->index : 0;
    QList<L::Kind> kinds;
    try {
        const CatsTable::Contents cats = CatsTable(session).read();
        m_names = cats.names;
        kinds = cats.kinds;
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Rename Category"), QString::fromUtf8(e.what()));
    }
    // The index is 1-based: category 3 shows m_names[2]. It must lie within the listed categories
    // and within the names read, and an empty list from a failed read fails the last test.
    const bool listed = m_index >= 1 && m_index <= L::ListedCount && m_names.size() >= m_index;
    ui->cmdClose->setEnabled(listed);
    if (listed) {
        ui->txtOldName->setText(m_names[m_index - 1]);
        // value() guards against a kinds list shorter than the names; only a stored Phrase selects
        // the phrases option.
        const bool phrases = kinds.value(m_index - 1) == L::Kind::Phrase;
        (phrases ? ui->optType_1 : ui->optType_0)->setChecked(true);
    }
    ui->txtNewName->setFocus();
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmRenameCategory::apply);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

frmRenameCategory::~frmRenameCategory() = default;

void frmRenameCategory::run(Session &session, DialogService &dialogs, QWidget *parent)
{
    frmRenameCategory window(session, dialogs, parent);
    window.exec();
}

void frmRenameCategory::apply()
{
    const QString typed = ui->txtNewName->text().trimmed();
    if (const QString problem = CategoryOperations::renameProblem(m_names, m_index, typed);
        !problem.isEmpty()) {
        m_dialogs.warning(QStringLiteral("Rename Category"), problem);
        ui->txtNewName->setFocus();
        return;
    }
    // An empty name passes the check and keeps the old name, so only the kind changes.
    const QString name = typed.isEmpty() ? ui->txtOldName->text() : typed;
    const L::Kind kind = ui->optType_1->isChecked() ? L::Kind::Phrase : L::Kind::Word;
    try {
        CatsTable(m_session).writeNameAndKind(m_index, name, kind);
    } catch (const dbf::Error &e) {
        m_dialogs.error(QStringLiteral("Rename Category"), QString::fromUtf8(e.what()));
        // On a failed write the window stays open and the session is left as it was.
        return;
    }
    m_session.currentCategoryTitle = name;
    m_session.menuRefreshNeeded = true;
    accept();
}
