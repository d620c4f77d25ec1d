// "Save" of the print-photo window onto names that are not regular files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <deque>
#include <memory>

#include "ClickControl.h"
#include "Pictures.h"
#include "TestSupport.h"
#include "output/DlgPrint.h"
#include "ui/MessageBoxDlg.h"
#include "ui/SkinControls.h"

namespace vt {
namespace {

// Uses lstat, so a symbolic link reports as S_IFLNK and not as the type of its target; 0 means the
// path could not be examined.
mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

TEST(PrintWindowSave, RefusesAFifoAndWritesThroughALink) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0644), 0);
    // A relative target is resolved from the link's own directory, so both links stay inside the
    // temporary folder.
    ASSERT_EQ(::symlink("fifo.png", dir.file("to-fifo.png").c_str()), 0);
    test::WriteFileText(dir.file("real.png"), "old");
    // 0604 is an unusual mode, so finding it again at the end shows that the save kept the file's
    // permissions.
    ASSERT_EQ(::chmod(dir.file("real.png").c_str(), 0604), 0);
    ASSERT_EQ(::symlink("real.png", dir.file("link.png").c_str()), 0);

    // Each Save takes one name from the front, so the order here must match the three clicks
    // below.
    std::deque<QString> answers = {QString::fromStdString(dir.file("fifo.png")),
                                   QString::fromStdString(dir.file("to-fifo.png")),
                                   QString::fromStdString(dir.file("link.png"))};
    OutputServices services;
    services.askPictureName = [&](QWidget*, const QString&, const QString&, const QString&) {
        QString a = answers.front();
        answers.pop_front();
        return a;
    };
    DlgPrint window(MakeDeviceBitmap(test::Solid(64, 48, MakeRgb(200, 40, 40))), dir.path() + "/none",
                    dir.path() + "/", services);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto told = std::make_shared<QStringList>();
    QTimer poll;
    // A modal box holds up the click that raised it, so this timer has to be running before the
    // clicks to note the text and dismiss the box.
    QObject::connect(&poll, &QTimer::timeout, [told] {
        if (auto* box = qobject_cast<MessageBoxDlg*>(QApplication::activeModalWidget())) {
            *told << box->messageLabel()->text();
            box->reject();
        }
    });
    poll.start(10);
    for (int i = 0; i < 3; ++i) test::ClickControl(window.control(DlgPrint::kIdSave), DlgPrint::kIdSave);

    // The FIFO and the link to it are each refused once; the save through link.png raises no box.
    ASSERT_EQ(told->size(), 2) << told->join("|").toStdString();
    for (const QString& text : *told)
        EXPECT_TRUE(text.endsWith("\nnot a regular file")) << text.toStdString();
    EXPECT_EQ(TypeOf(dir.file("fifo.png")), mode_t(S_IFIFO));
    EXPECT_EQ(TypeOf(dir.file("to-fifo.png")), mode_t(S_IFLNK));
    EXPECT_EQ(TypeOf(dir.file("link.png")), mode_t(S_IFLNK));
    Picture back;
    // The target held the text "old", so loading it as a PNG proves the picture was written
    // through the link.
    ASSERT_TRUE(back.Load(dir.file("real.png"), kTypePng)) << back.LastError();
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("real.png").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

}  // namespace
}  // namespace vt
