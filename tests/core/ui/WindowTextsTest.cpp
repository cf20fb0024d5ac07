/*
 * Checks how windows take their captions from the session's interface text table, and how the
 * special font rules restyle them. Factories build each dialog with the session context it needs.
 * The window is then shown, pending events are processed, and caption() reads back the title or a
 * control's text by object name. Other tests build a main window by hand to exercise
 * WindowTexts::apply and SpecialFontRules::install directly, including a control added after
 * install.
 */
#include "core/ui/WindowTexts.h"
#include "core/session/ScriptedDialogs.h"
#include "core/ui/UiSession.h"
#include "core/ui/frmAbout.h"
#include "core/ui/frmMessageBox.h"
#include "core/ui/frmTip.h"
#include "core/ui/frmWarning.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Looks the name up as the window itself first, then as a button, then as a label. An unknown name
// yields a marker string, so the mismatch shows up in the failure message.
QString caption(QWidget *window, const QString &name)
{
    if (name == window->objectName())
        return window->windowTitle();
    if (auto *button = window->findChild<QAbstractButton *>(name))
        return button->text();
    if (auto *label = window->findChild<QLabel *>(name))
        return label->text();
    return QStringLiteral("<no control %1>").arg(name);
}

// processEvents runs the events queued by show before the test reads captions or fonts.
void showAndSettle(QWidget &window)
{
    window.show();
    QCoreApplication::processEvents();
}

} // namespace

// Design captions stay in an English installation even when the text table holds other texts;
// any other primary language takes the table's texts.
TEST(WindowTextsTest, DesignCaptionsOnlyInEnglishInstallations)
{
    using Factory = std::function<std::unique_ptr<QWidget>(Session &, DialogService &)>;
    // message and about need only the session. tip and warning first set the context their windows
    // read: firsttest and keyboard.
    const Factory message
        = [](Session &s, DialogService &) { return std::make_unique<frmMessageBox>(s); };
    const Factory tip = [](Session &s, DialogService &d) {
        // With openedFrom set to firsttest, the tip window shows its fixed first-test text.
        s.openedFrom = QStringLiteral("firsttest");
        return std::make_unique<frmTip>(s, d);
    };
    const Factory warning = [](Session &s, DialogService &) {
        s.warningKind = QStringLiteral("keyboard");
        return std::make_unique<frmWarning>(s);
    };
    const Factory about = [](Session &s, DialogService &) { return std::make_unique<frmAbout>(s); };
    struct Case
    {
        Factory make;
        QString control;
        QString english;
        QString spanish;
    };
    // Each case names one control, its design caption, and the caption expected from the table in
    // a Spanish interface. The expected "&Sí" and "&Nunca" show that an & is put in front of texts
    // 335 and 175, which have none in the table.
    const QList<Case> cases = {
        { message, QStringLiteral("cmdYes"), QStringLiteral("&Yes"), QStringLiteral("&Sí") },
        { message, QStringLiteral("cmdNo"), QStringLiteral("&No"), QStringLiteral("&Nunca") },
        { tip, QStringLiteral("frmTip"), QStringLiteral("Tip of the Day"),
          QStringLiteral("Consejo") },
        { tip, QStringLiteral("lblHeading"), QStringLiteral("Tip of the Day"),
          QStringLiteral("Consejo") },
        { tip, QStringLiteral("chkShowTips"), QStringLiteral("&Show Tips at Startup"),
          QStringLiteral("&Mostrar consejos") },
        { tip, QStringLiteral("cmdNextTip"), QStringLiteral("&Next Tip >>"),
          QStringLiteral("&Siguiente >>") },
        { tip, QStringLiteral("cmdClose"), QStringLiteral("&Close"), QStringLiteral("&Cerrar") },
        { warning, QStringLiteral("cmdContinue"), QStringLiteral("&Continue"),
          QStringLiteral("&Continuar") },
        { about, QStringLiteral("cmdClose"), QStringLiteral("&Close"), QStringLiteral("&Cerrar") },
    };
    for (const Case &c : cases) {
        for (const QString &language : { QStringLiteral("English"), QStringLiteral("Spanish") }) {
            SCOPED_TRACE((c.control + QLatin1Char(' ') + language).toStdString());
            UiSession ui(language);
            // Text 545 is expected in both the tip window's title and its heading, and 62 on the
            // Close buttons of both the tip and about windows. The table is filled for English
            // too, and English must ignore it.
            ui.setTexts({ { 335, QStringLiteral("Sí") },
                          { 175, QStringLiteral("Nunca") },
                          { 545, QStringLiteral("Consejo") },
                          { 544, QStringLiteral("&Mostrar consejos") },
                          { 339, QStringLiteral("&Siguiente >>") },
                          { 62, QStringLiteral("&Cerrar") },
                          { 73, QStringLiteral("&Continuar") } });
            ScriptedDialogs dialogs;
            // A new UiSession and window are made for each language, so the primary language is
            // fixed before the window reads its texts.
            std::unique_ptr<QWidget> window = c.make(ui.session, dialogs);
            showAndSettle(*window);
            EXPECT_EQ(caption(window.get(), c.control),
                      language == QLatin1String("English") ? c.english : c.spanish);
        }
    }
}

TEST(WindowTextsTest, ApplySetsEveryKindOfCaptionAndSkipsUnknownNames)
{
    // A Spanish primary language, so the table's texts are applied instead of the design captions.
    UiSession ui(QStringLiteral("Spanish"));
    ui.setTexts({ { 1, QStringLiteral("Ventana") },
                  { 2, QStringLiteral("Grupo") },
                  { 3, QStringLiteral("&Archivo") },
                  { 4, QStringLiteral("&Abrir") },
                  { 5, QStringLiteral("Casilla") },
                  { 6, QStringLiteral("Etiqueta") } });
    QMainWindow window;
    window.setObjectName(QStringLiteral("frmTest"));
    QMenu *menu = window.menuBar()->addMenu(QStringLiteral("&File"));
    menu->setObjectName(QStringLiteral("mnuFile"));
    QAction *open = menu->addAction(QStringLiteral("&Open"));
    open->setObjectName(QStringLiteral("mnuOpen"));
    auto *group = new QGroupBox(QStringLiteral("Group"), &window);
    group->setObjectName(QStringLiteral("fraGroup"));
    window.setCentralWidget(group);
    auto *layout = new QVBoxLayout(group);
    auto *check = new QCheckBox(QStringLiteral("Box"), group);
    check->setObjectName(QStringLiteral("chkBox"));
    layout->addWidget(check);
    auto *label = new QLabel(QStringLiteral("Label"), group);
    label->setObjectName(QStringLiteral("lblLabel"));
    layout->addWidget(label);

    // Each object name maps to a text id. cmdMissing matches no child and must be skipped without
    // error.
    WindowTexts::apply(&window, ui.session,
                       { { QStringLiteral("frmTest"), 1 },
                         { QStringLiteral("fraGroup"), 2 },
                         { QStringLiteral("mnuFile"), 3 },
                         { QStringLiteral("mnuOpen"), 4 },
                         { QStringLiteral("chkBox"), 5 },
                         { QStringLiteral("lblLabel"), 6 },
                         { QStringLiteral("cmdMissing"), 6 } });
    // The window title, group box title, menu title, action text, checkbox text and label text
    // each receive their text.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ventana"));
    EXPECT_EQ(group->title(), QStringLiteral("Grupo"));
    EXPECT_EQ(menu->title(), QStringLiteral("&Archivo"));
    EXPECT_EQ(open->text(), QStringLiteral("&Abrir"));
    EXPECT_EQ(check->text(), QStringLiteral("Casilla"));
    EXPECT_EQ(label->text(), QStringLiteral("Etiqueta"));
    // A plain QWidget has no caption to set, so setCaption returns false. The widget is parented
    // to window, so it is freed along with it.
    EXPECT_FALSE(WindowTexts::setCaption(new QWidget(&window), QStringLiteral("x")));
}

TEST(SpecialFontRulesTest, ArabicInterfaceRightAlignsOnEveryResize)
{
    // The explanation and the late control right-align only when specialFont is on; the warning
    // label right-aligns either way.
    for (const bool specialFont : { true, false }) {
        SCOPED_TRACE(specialFont);
        UiSession ui(QStringLiteral("Arabic"));
        ui.session.specialFont = specialFont;
        // A Chinese font name is set to show that, with an Arabic primary language, the window
        // keeps its original font family.
        ui.session.chineseFontName = QStringLiteral("Noto Sans CJK SC");
        ui.session.warningKind = QStringLiteral("soundcard");
        frmWarning window(ui.session);
        const QFont before = window.font();
        showAndSettle(window);
        // The warning itself is right-aligned in any Arabic interface.
        EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("lblWarning"))->alignment()
                    & Qt::AlignRight);
        auto *explanation = window.findChild<QLabel *>(QStringLiteral("lblExplanation"));
        EXPECT_EQ(explanation->alignment(),
                  specialFont ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
        // The Arabic rule wins over the Chinese font.
        EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("cmdContinue"))->font().family(),
                  before.family());

        // A control that appears later is aligned by the next resize.
        auto *late = new QLineEdit(&window);
        // It starts left-aligned with the vertical-centre flag, so only the horizontal part is
        // expected to change.
        late->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The resize must take effect before the check, hence the wait of up to a second. The
        // control was created after install and is expected to be aligned by this resize.
        const QSize larger = window.size() + QSize(40, 20);
        window.resize(larger);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == larger; }, 1000));
        EXPECT_EQ(late->alignment(),
                  specialFont ? Qt::AlignRight | Qt::AlignVCenter
                              : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

TEST(SpecialFontRulesTest, ChineseFontReachesEveryControlAndTheMenuBar)
{
    struct Case
    {
        bool specialFont;
        QString fontName;
        bool applied;
    };
    // Only the first case applies the font: the second has specialFont off and the third has no
    // font name.
    const QList<Case> cases = {
        { true, QStringLiteral("WenQuanYi Micro Hei"), true },
        { false, QStringLiteral("WenQuanYi Micro Hei"), false },
        { true, QString(), false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.specialFont);
        UiSession ui(QStringLiteral("English"));
        ui.session.specialFont = c.specialFont;
        ui.session.chineseFontName = c.fontName;
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&File"));
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        auto *label = new QLabel(QStringLiteral("字"), central);
        auto *button = new QPushButton(QStringLiteral("OK"), central);
        layout->addWidget(label);
        layout->addWidget(button);
        // The family the label has before install is what every control should keep when the font
        // is not applied.
        const QString original = label->font().family();
        SpecialFontRules::install(&window, ui.session);
        showAndSettle(window);
        const QString expected = c.applied ? c.fontName : original;
        // The menu bar and the window itself are checked as well as the child controls.
        for (QWidget *control : QList<QWidget *> { window.menuBar(), label, button, &window })
            EXPECT_EQ(control->font().family(), expected) << control->metaObject()->className();
    }
}
