/*
 * Shows facts gathered about the computer and the session, takes the learner's own description
 * and, on request, writes a diagnostics archive into a target folder. The machine-dependent parts
 * come in through Services: sound output, input devices, sound-server lines, opening a folder and
 * the folder itself. Any service left unset is filled with the real implementation, so tests can
 * replace only what they need. The facts are collected once in the constructor and reused by
 * generate(), and Open Folder appears only after an archive has been made.
 */
#include "maintenance/ui/frmDiagnostics.h"
#include "ui_frmDiagnostics.h"

#include "audio/AudioPlayer.h"
#include "audio/ui/Recorder.h"
#include "audio/ui/clsVolume.h"
#include "core/session/DialogService.h"
#include "core/session/Session.h"
#include "core/ui/WindowTexts.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QScreen>
#include <QUrl>

#include <algorithm>

namespace {

const QString Title = QStringLiteral("Glossarion Diagnostics");

QStringList soundServerLines()
{
    // Missing sound-server facts give an empty list rather than lines with empty values.
    const std::optional<clsVolume::ServerFacts> facts = clsVolume::serverFacts();
    if (!facts)
        return {};
    return { QStringLiteral("Sound server = ") + facts->name,
             QStringLiteral("Sound server version = ") + facts->version,
             QStringLiteral("Default output = ") + facts->defaultOutput,
             QStringLiteral("Default input = ") + facts->defaultInput };
}

} // namespace

frmDiagnostics::frmDiagnostics(Session &session, DialogService &dialogs, Services services,
                               QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::frmDiagnostics>())
    , m_session(session)
    , m_dialogs(dialogs)
    , m_services(std::move(services))
{
    ui->setupUi(this);
    SpecialFontRules::install(this, m_session);
    // Each unset service gets its default, so a caller may supply any subset.
    if (m_services.targetFolder.isEmpty())
        m_services.targetFolder = Diagnostics::targetFolder();
    if (!m_services.soundOutput)
        m_services.soundOutput = [] { return AudioPlayer::shared().hasSoundDevice(); };
    if (!m_services.audioInputs)
        m_services.audioInputs = [] { return Recorder::inputNames(); };
    if (!m_services.soundServer)
        m_services.soundServer = soundServerLines;
    if (!m_services.openFolder)
        m_services.openFolder = [](const QString &folder) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };

    ui->lblInfo->setText(
        QStringLiteral("A diagnostics file will be generated in the following "
                       "folder:-\n")
        + QDir::toNativeSeparators(m_services.targetFolder + QStringLiteral("/gsDiag.zip")));
    // Hidden until generate() succeeds.
    ui->cmdOpenFolder->hide();

    Diagnostics::Screen screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen.size
            = QStringLiteral("%1 x %2").arg(primary->size().width()).arg(primary->size().height());
    // The keyboard locale comes from the input method when there is one, and from the system
    // locale otherwise.
    screen.keyboard = QGuiApplication::inputMethod() ? QGuiApplication::inputMethod()->locale()
                                                     : QLocale::system();
    m_facts = Diagnostics::collectFacts(m_session, screen);

    QTableWidget *grid = ui->flx1;
    grid->setColumnCount(2);
    grid->setHorizontalHeaderLabels({ QStringLiteral("Item"), QStringLiteral("Details") });
    grid->verticalHeader()->hide();
    const auto twips = [this](int value) { return qRound(value * logicalDpiX() / 1440.0); };
    // Sizes in twips (1440 per inch) at the window's DPI. At 96 DPI these give 180 and 260 pixels.
    grid->setColumnWidth(0, twips(2700));
    grid->setColumnWidth(1, twips(3900));
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setRowCount(int(m_facts.size()));
    for (int row = 0; row < m_facts.size(); ++row) {
        grid->setItem(row, 0, new QTableWidgetItem(m_facts[row].item));
        auto *details = new QTableWidgetItem(m_facts[row].details);
        details->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setItem(row, 1, details);
    }
    // Every fact is seen at the window's first size, without scrolling (as far as the screen
    // allows); the learner's own text takes a few lines below it.
    grid->resizeColumnToContents(0);
    grid->resizeRowsToContents();
    // The height the grid needs is the header, plus both frame edges, plus every row measured
    // after resizeRowsToContents.
    int factsHeight = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
    for (int row = 0; row < grid->rowCount(); ++row)
        factsHeight += grid->rowHeight(row);
    if (const QScreen *shown = QWidget::screen())
        factsHeight = std::min(factsHeight, shown->availableGeometry().height() * 3 / 5);
    grid->setMinimumHeight(factsHeight);
    // Room for five lines of text, plus the frame and an 8-pixel margin.
    ui->txtUserInfo->setMaximumHeight(ui->txtUserInfo->fontMetrics().lineSpacing() * 5
                                      + 2 * ui->txtUserInfo->frameWidth() + 8);
    // Grows the window to its size hint without shrinking a larger size set in the form.
    resize(std::max(width(), sizeHint().width()), std::max(height(), sizeHint().height()));

    connect(ui->cmdDiagnostics, &QPushButton::clicked, this, &frmDiagnostics::generate);
    connect(ui->cmdOpenFolder, &QPushButton::clicked, this, &frmDiagnostics::openFolder);
    connect(ui->cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

frmDiagnostics::~frmDiagnostics() = default;

void frmDiagnostics::open(Session &session, DialogService &dialogs, QWidget *mainWindow)
{
    // Empty Services, so every default is used.
    frmDiagnostics window(session, dialogs, {}, mainWindow);
    window.exec();
}

void frmDiagnostics::generate()
{
    // Disabled while the archive is written, and enabled again whatever the outcome.
    ui->cmdDiagnostics->setEnabled(false);
    Diagnostics::Inputs inputs;
    inputs.facts = m_facts;
    inputs.version = QCoreApplication::applicationVersion();
    inputs.soundOutput = m_services.soundOutput();
    // Input devices and sound-server lines are gathered only when an output device exists;
    // otherwise they stay empty.
    if (inputs.soundOutput) {
        inputs.audioInputs = m_services.audioInputs();
        inputs.soundServer = m_services.soundServer();
    }
    inputs.userInfo = ui->txtUserInfo->toPlainText();
    const Diagnostics::Outcome made
        = Diagnostics::generate(m_session, inputs, m_services.targetFolder);
    ui->cmdDiagnostics->setEnabled(true);
    if (!made.ok) {
        m_dialogs.warning(
            Title, QStringLiteral("The diagnostics file could not be created.\n") + made.error);
        return;
    }
    ui->cmdOpenFolder->show();
    m_dialogs.information(Title,
                          QStringLiteral("Diagnostics file created and can be found in "
                                         "folder shown below"));
}

void frmDiagnostics::openFolder()
{
    // On failure, the message gives the path so the learner can find it by hand.
    if (!m_services.openFolder(m_services.targetFolder))
        m_dialogs.warning(Title,
                          QStringLiteral("Unable to open folder. Your files can be found in ")
                              + QDir::toNativeSeparators(m_services.targetFolder));
}
