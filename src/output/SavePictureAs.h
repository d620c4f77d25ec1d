#pragma once
// "Save" of the print-photo window: asks for a file name and writes the picture in the format of
// its extension; a failed save is told in the program's message box.

#include <QString>
#include <functional>
#include <string>

#include "imaging/Picture.h"

class QWidget;

namespace vt {

// Asks for the file to write: (owner, caption, starting folder, filter in Qt's form) → path, or
// empty on cancel.
using AskPictureName = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

// Writes a prepared copy of source (the source stays as it is); the current folder is not changed.
// True when a file was written.
bool SavePictureAs(QWidget* owner, const Picture& source, const std::string& currentFolder,
                   const AskPictureName& ask);

// The text told to the user when path could not be written, for the reason given.
QString SaveFailedMessage(const QString& path, const QString& reason);

}  // namespace vt
