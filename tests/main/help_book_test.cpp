// The help book the build writes into the program folder: a page for each window with a picture
// of it, the keys listed, and the default help address leading to its first page.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QUrl>
#include <climits>
#include <cstdlib>
#include <string>

#include "MainWindowFixture.h"
#include "ShotChecks.h"
#include "TestSupport.h"
#include "app/Settings.h"
#include "net/OpenAddress.h"

namespace vt {
namespace {

TEST(HelpBook, EveryWindowHasItsPageWithAPictureOfIt) {
#ifndef VT_HELP_BOOK
    GTEST_SKIP() << "this build writes no help book (the sanitizer builds leave it out)";
#else
    const std::string help = std::string(VT_PROGRAM_DIR) + "/Help/";
    const QRegularExpression image("<img src=\"([^\"]+)\"");
    int pictures = 0;
    for (const char* page : {"index.html", "library.html", "editor.html", "funny-face.html", "print.html"}) {
        SCOPED_TRACE(page);
        const QString text = QString::fromStdString(test::ReadFileText(help + page));
        ASSERT_TRUE(text.contains("<h1>")) << "the page is missing";
        // Every page links the others.
        EXPECT_TRUE(text.contains("href=\"library.html\"") && text.contains("href=\"about.html\""));
        auto found = image.globalMatch(text);
        ASSERT_TRUE(found.hasNext()) << "no picture of the window";
        while (found.hasNext()) {
            const QString file = found.next().captured(1);
            const QImage shot(QString::fromStdString(help) + file);
            ASSERT_FALSE(shot.isNull()) << file.toStdString();
            EXPECT_GE(shot.width(), 400) << file.toStdString();
            EXPECT_GT(test::DistinctColours(shot), 200) << file.toStdString() << " looks blank";
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 7);
    const std::string index = test::ReadFileText(help + "index.html");
    for (const char* keys : {"<kbd>F1</kbd>", "<kbd>Ctrl</kbd>+<kbd>Z</kbd>", "<kbd>Ctrl</kbd>+<kbd>L</kbd>",
                             "<kbd>Shift</kbd>+<kbd>F10</kbd>"})
        EXPECT_NE(index.find(keys), std::string::npos) << keys;
    EXPECT_NE(test::ReadFileText(help + "about.html").find("mate-backgrounds"), std::string::npos);

    // The first page as a browser would show it.
    QTextBrowser page;
    page.resize(900, 1400);
    page.setSource(QUrl::fromLocalFile(QString::fromStdString(help + "index.html")));
    const QImage shown = page.grab().toImage();
    EXPECT_TRUE(shown.save(QString::fromStdString(test::ArtifactsDir() + "/help-index.png")));
    EXPECT_GT(test::DistinctColours(shown), 200);

    // F1, the help link and the first start open the book's first page.
    char folder[PATH_MAX];
    ASSERT_NE(::realpath(VT_PROGRAM_DIR, folder), nullptr);
    EXPECT_EQ(OpenableAddress(kDefaultHelp, std::string(VT_PROGRAM_DIR) + "/"),
              "file://" + std::string(folder) + "/Help/index.html");
#endif
}

}  // namespace
}  // namespace vt

namespace vt {
namespace {

using test::MainWindowFixture;

TEST_F(MainWindowFixture, F1OpensTheShippedHelpPage) {
#ifndef VT_HELP_BOOK
    GTEST_SKIP() << "this build writes no help book";
#else
    MakeLibrary(1, 1);
    settings.appFolder = std::string(VT_PROGRAM_DIR) + "/";
    settings.help = kDefaultHelp;
    DlgZembra& w = Open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(addressesOpened.size(), 1u);
    const QUrl page(addressesOpened[0]);
    ASSERT_TRUE(page.isLocalFile()) << addressesOpened[0].toStdString();
    EXPECT_TRUE(page.toLocalFile().endsWith("/Help/index.html"));
    EXPECT_TRUE(QFile::exists(page.toLocalFile()));
#endif
}

}  // namespace
}  // namespace vt
