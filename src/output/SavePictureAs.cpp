/*
 * Runs a save from asking for a name to reporting failure: the injected dialog gives the path,
 * SavePictureToPath writes it, and its error text goes into the message box.
 */
#include "output/SavePictureAs.h"

#include "app/ZembraApp.h"
#include "output/SavePicture.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBoxDlg.h"

namespace vt {

QString SaveFailedMessage(const QString& path, const QString& reason) {
    // Both values go in with one arg call, so a "%2" inside the path is not itself replaced.
    return QString("The picture could not be saved as\n%1\n%2").arg(path, reason);
}

bool SavePictureAs(QWidget* owner, const Picture& source, const std::string& currentFolder,
                   const AskPictureName& ask) {
    if (!ask || !source.IsValid()) return false;
    const QString path = ask(owner, QObject::tr("Save Picture"), QString::fromStdString(currentFolder),
                             QtFileFilter(kPictureFilterString));
    // Cancelling returns false like a failed save, but without a message.
    if (path.isEmpty()) return false;
    std::string error;
    if (SavePictureToPath(source, path.toStdString(), error)) return true;
    ShowMessageBox(SaveFailedMessage(path, QString::fromStdString(error)), QString::fromLatin1(kProductName),
                   kBoxOk | kBoxIconError, owner);
    return false;
}

}  // namespace vt
