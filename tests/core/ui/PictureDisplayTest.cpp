/*
 * Tests PictureDisplay::show, which reads a picture from a password-protected zip under
 * programParent/Images and puts it in the imgWord label. The label sits inside the window's
 * fraImage frame, and show shows the frame on success and hides it otherwise. The fixture builds
 * an archive holding one valid JPEG and one entry that does not decode. The tests check that the
 * picture is centred, that every failure hides the frame and clears the pixmap, and that nothing
 * is left behind in the user data folder.
 */
#include "core/ui/PictureDisplay.h"
#include "core/session/Session.h"
#include "core/util/ZipArchive.h"

#include "support/TempDir.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Encodes a solid-colour image of the given size as JPEG in memory so it can go straight into the
// archive.
QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// An installation with programParent/Images/Food.zip (password "pw") holding apple.jpg, a user
// data folder, and a window with the frame and the label the display works on.
class PictureDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_session.programParent = m_dir.file(QStringLiteral("install"));
        m_session.userDataFolder = m_dir.file(QStringLiteral("user"));
        m_session.archivePassword = QStringLiteral("pw");
        QDir().mkpath(m_session.userDataFolder);
        QDir().mkpath(m_session.programParent + QStringLiteral("/Images"));

        ZipArchive zip;
        ASSERT_TRUE(zip.create(m_session.programParent + QStringLiteral("/Images/Food.zip"),
                               QStringLiteral("pw")));
        ASSERT_TRUE(zip.addData(QStringLiteral("apple.jpg"), jpeg(40, 30)));
        // An entry that exists but is not an image, used by the "not a picture" case.
        ASSERT_TRUE(zip.addData(QStringLiteral("broken.jpg"), "not a picture"));
        ASSERT_TRUE(zip.close());

        // The frame is 200 by 100; the label is its child, so the label's geometry is measured
        // from the frame's corner.
        m_frame = new QFrame(&m_window);
        m_frame->setObjectName(QStringLiteral("fraImage"));
        m_frame->setGeometry(10, 10, 200, 100);
        m_image = new QLabel(m_frame);
        m_image->setObjectName(QStringLiteral("imgWord"));
    }

    // isHidden is used instead of isVisible because m_window is never shown, and isVisible would
    // then be false for every child.
    bool frameShown() const { return !m_frame->isHidden(); }

    // The user's data folder is as it was: the extracted picture is gone.
    void expectUserDataUntouched()
    {
        // The only entry allowed is apple.jpg, which each test that calls this creates itself
        // beforehand; any other entry is a file the display left behind.
        EXPECT_EQ(QDir(m_session.userDataFolder)
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList { QStringLiteral("apple.jpg") });
    }

    TempDir m_dir;
    Session m_session;
    QWidget m_window;
    QFrame *m_frame = nullptr;
    QLabel *m_image = nullptr;
};

TEST_F(PictureDisplayTest, ShowsThePictureCentredInTheFrame)
{
    // A file of the learner's with the entry's name must survive the display.
    QFile own(m_session.userDataFolder + QStringLiteral("/apple.jpg"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    // Hidden first so the check below proves show made the frame visible.
    m_frame->hide();

    PictureDisplay::show(&m_window, m_session, QStringLiteral("apple"), QStringLiteral("food"));

    EXPECT_TRUE(frameShown());
    ASSERT_FALSE(m_image->pixmap().isNull());
    EXPECT_EQ(m_image->pixmap().size(), QSize(40, 30));
    // Centring in the 200 by 100 frame gives x = (200 - 40) / 2 = 80 and y = (100 - 30) / 2 = 35.
    EXPECT_EQ(m_image->geometry(), QRect(80, 35, 40, 30));
    expectUserDataUntouched();
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("mine"));
}

TEST_F(PictureDisplayTest, EveryFailureHidesTheFrame)
{
    // A real archive placed one level above Images, so "../escaped" would open it unless archive
    // names are confined to the images folder.
    QFile::copy(m_session.programParent + QStringLiteral("/Images/Food.zip"),
                m_dir.file(QStringLiteral("install/Escaped.zip")));
    QFile corrupt(m_session.programParent + QStringLiteral("/Images/corrupt.zip"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    // Starts with a zip local-header signature but has no valid content after it.
    corrupt.write("PK\x03\x04 but nothing more");
    corrupt.close();
    // Creates an empty apple.jpg so the list that expectUserDataUntouched expects holds here too.
    QFile(m_session.userDataFolder + QStringLiteral("/apple.jpg")).open(QIODevice::WriteOnly);

    const struct
    {
        const char *why;
        const char *picture;
        const char *archive;
        const char *password;
    } cases[] = {
        { "empty picture name", "", "food", "pw" },
        { "missing archive", "apple", "body", "pw" },
        { "missing entry", "pear", "food", "pw" },
        { "wrong password", "apple", "food", "wrong" },
        { "no password", "apple", "food", "" },
        { "corrupt archive", "apple", "corrupt", "pw" },
        { "not a picture", "broken", "food", "pw" },
        { "entry outside the folder", "../apple", "food", "pw" },
        { "archive outside the images folder", "apple", "../escaped", "pw" },
    };
    // Each case first makes a successful display, so a failure must actively hide the frame and
    // clear the picture rather than just leave them untouched.
    for (const auto &c : cases) {
        // Reset because the previous case may have left a wrong or empty password.
        m_session.archivePassword = QStringLiteral("pw");
        PictureDisplay::show(&m_window, m_session, QStringLiteral("apple"), QStringLiteral("food"));
        ASSERT_TRUE(frameShown());

        m_session.archivePassword = QString::fromUtf8(c.password);
        PictureDisplay::show(&m_window, m_session, QString::fromUtf8(c.picture),
                             QString::fromUtf8(c.archive));
        EXPECT_FALSE(frameShown()) << c.why;
        EXPECT_TRUE(m_image->pixmap().isNull()) << c.why;
        expectUserDataUntouched();
    }
}

TEST_F(PictureDisplayTest, WindowWithoutTheFrameOrUserDataFolderIsLeftAlone)
{
    QWidget other;
    // A window without fraImage and a null window must both be left alone without crashing.
    PictureDisplay::show(&other, m_session, QStringLiteral("apple"), QStringLiteral("food"));
    PictureDisplay::show(nullptr, m_session, QStringLiteral("apple"), QStringLiteral("food"));

    // With the user data folder missing, the frame must end up hidden and the folder must not be
    // created.
    m_session.userDataFolder = m_dir.file(QStringLiteral("no-such-folder"));
    PictureDisplay::show(&m_window, m_session, QStringLiteral("apple"), QStringLiteral("food"));
    EXPECT_FALSE(frameShown());
    EXPECT_FALSE(QFileInfo::exists(m_session.userDataFolder));
}

} // namespace
