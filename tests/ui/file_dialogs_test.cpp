// The file dialogs the program really shows, driven as a user drives them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestSupport.h"
#include "ui/FileDialogs.h"

namespace vt {
namespace {

const QString kProjectFilter = QtFileFilter("VarnProject file(*.VarnPrj)|*.VarnPrj||");

// Runs step on the first modal window of type T to come up. Polled, never waited for in a loop of
// our own: a dialog's question runs its own loop inside the dialog's handlers. The watch ends with
// owner, when one is given.
template <class T>
void WhenModal(std::function<void(T*)> step, QObject* owner = nullptr) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
            poll->deleteLater();
            poll->stop();
            step(modal);
        }
    });
    poll->start(10);
}

// Types a name into the save dialog and accepts it; the overwrite question, if asked, gets answer.
QString SaveAs(const QString& folder, const QString& typed, QMessageBox::StandardButton answer,
               QString* asked) {
    WhenModal<QFileDialog>([=](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(typed);
        WhenModal<QMessageBox>(
            [=](QMessageBox* box) {
                *asked = box->text();
                // Refused: the dialog stays open, and the user gives up.
                if (answer == QMessageBox::No) WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
                box->button(answer)->click();
            },
            dialog);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    return AskSaveFileName(nullptr, "Save Project", folder, kProjectFilter, "VarnPrj");
}

TEST(FileDialogs, SaveAddsTheSuffixBeforeAskingAboutOverwriting) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    test::WriteFileText(dir.file("holiday.VarnPrj"), "old");

    QString asked;
    EXPECT_EQ(SaveAs(folder, "trip", QMessageBox::No, &asked), folder + "/trip.VarnPrj");
    EXPECT_TRUE(asked.isEmpty());

    EXPECT_EQ(SaveAs(folder, "holiday", QMessageBox::No, &asked), QString());
    EXPECT_TRUE(asked.contains("holiday.VarnPrj")) << asked.toStdString();
    EXPECT_EQ(test::ReadFileText(dir.file("holiday.VarnPrj")), "old");

    asked.clear();
    EXPECT_EQ(SaveAs(folder, "holiday", QMessageBox::Yes, &asked), folder + "/holiday.VarnPrj");
    EXPECT_FALSE(asked.isEmpty());
    // A name with its own extension keeps it.
    EXPECT_EQ(SaveAs(folder, "old.prj", QMessageBox::No, &asked), folder + "/old.prj");
}

// The picture save dialog starts on the first filter; a bare name takes the extension of the filter
// selected when the user accepts.
TEST(FileDialogs, SavePictureAddsTheSelectedFiltersExtension) {
    test::TempDir dir;
    const QString folder = QString::fromStdString(dir.path());
    const QString filter =
        QtFileFilter("Bitmap file(*.bmp)|*.bmp|Png file(*.png)|*.png|JPC file(*.)jpc|*.jpc|");
    struct Case {
        int filterIndex;  // -1: leave the first one selected
        QString typed, expected;
    } cases[] = {{-1, "bare", "bare.bmp"},
                 {1, "bare", "bare.png"},
                 {2, "code", "code.jpc"},
                 {1, "own.gif", "own.gif"}};
    for (const Case& c : cases) {
        QString firstSelected;
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            firstSelected = dialog->selectedNameFilter();
            if (c.filterIndex >= 0) {
                const QString chosen = dialog->nameFilters().value(c.filterIndex);
                dialog->selectNameFilter(chosen);
                emit dialog->filterSelected(chosen);
            }
            dialog->findChild<QLineEdit*>("fileNameEdit")->setText(c.typed);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        EXPECT_EQ(AskSavePictureName(nullptr, "Save Picture", folder, filter), folder + "/" + c.expected);
        EXPECT_TRUE(firstSelected.startsWith("Bitmap file")) << firstSelected.toStdString();
    }
}

TEST(FileDialogs, OpenShowsProjectsWhateverTheCaseOfTheirExtension) {
    test::TempDir dir;
    const QStringList projects{"a.varnPrj", "b.VarnPrj", "c.VARNPRJ", "d.varnprj"};
    for (const QString& name : projects) test::WriteFileText(dir.file(name.toStdString()), "p");
    test::WriteFileText(dir.file("notes.txt"), "n");

    QStringList listed;
    WhenModal<QFileDialog>([&listed](QFileDialog* modal) {
        auto* view = modal->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 4; }, 5000));
        QTest::qWait(100);  // anything else the folder holds shows by now too
        for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
            listed << view->model()->index(r, 0, view->rootIndex()).data().toString();
        modal->close();
    });
    EXPECT_TRUE(AskOpenFileName(nullptr, "Open Project", QString::fromStdString(dir.path()), kProjectFilter)
                    .isEmpty());
    listed.sort();
    EXPECT_EQ(listed, projects);
}

}  // namespace
}  // namespace vt
