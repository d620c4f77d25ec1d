#pragma once
// The program's file dialogs. They are Qt's own dialogs, so that the filters match names of any
// letter case and a default extension is added before the dialog asks about overwriting.

#include <QString>
#include <QStringList>

class QMimeData;
class QWidget;

namespace vt {

// The local files a drag from a file manager carries; empty when it carries anything else.
QStringList DroppedLocalFiles(const QMimeData* data);

// The program's "name(pattern)|pattern|..." filter in Qt's form ("Name (*.a *.A);;...").
QString QtFileFilter(const char* pairs);

// One file to open; empty on cancel.
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);
// Several files to open; empty on cancel.
QStringList AskOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter);
// A file to write. A name typed without extension gets defaultSuffix (without its dot) first, and
// an existing file of the resulting name is replaced only when the user says so. Empty on cancel.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                        const QString& defaultSuffix);
// A picture file to write: the first filter selected, and a name typed without extension gets the
// extension of the filter selected when the dialog closes, before it asks about overwriting.
QString AskSavePictureName(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter);

}  // namespace vt
