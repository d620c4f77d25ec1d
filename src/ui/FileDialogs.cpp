/*
 * Turns the program's bar-separated filters into Qt's form and runs a modal file dialog for each
 * question asked. The Ask functions differ only in the modes and the suffix rule they hand to
 * RunDialog, which blocks until the user is done and returns an empty list on cancel. FilterSuffix
 * parses the shape that QtFileFilter writes, so the two must change together. DroppedLocalFiles
 * stands apart and reads paths out of a drag.
 */
#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace vt {

QStringList DroppedLocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    return files;
}

QString QtFileFilter(const char* pairs) {
    const QStringList parts = QString::fromLatin1(pairs).split('|');
    QStringList filters;
    // A name needs a pattern after it, so an unpaired last part is ignored: "Png
    // file(*.png)|*.png|" splits into three parts, and only the first two make a filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(';', Qt::SkipEmptyParts)) {
            patterns << p;
            // "*.png" is listed as "*.png *.PNG", while "*.*" equals its own upper case and is
            // listed once.
            if (p.toUpper() != p) patterns << p.toUpper();
        }
        // Qt reads the patterns from the last parentheses of the name.
        filters << QString("%1 (%2)").arg(parts[i], patterns.join(' '));
    }
    return filters.join(";;");
}

namespace {

// The extension of a filter's first pattern: "Png file(*.png) (*.png *.PNG)" gives "png".
QString FilterSuffix(const QString& filter) {
    // The last parentheses count, because the name before them may hold a pair of its own.
    const qsizetype open = filter.lastIndexOf('('), close = filter.lastIndexOf(')');
    if (open < 0 || close < open) return {};
    const QString first = filter.mid(open + 1, close - open - 1).section(' ', 0, 0);
    const qsizetype dot = first.lastIndexOf('.');
    return dot < 0 ? QString() : first.mid(dot + 1).toLower();
}

// With suffixFromFilter the default suffix follows the filter selected.
QStringList RunDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                      QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                      const QString& defaultSuffix, bool suffixFromFilter = false) {
    QFileDialog dialog(parent, caption, folder, filter);
    // A desktop's own dialog may match filters by case and ask about a name without its suffix.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (suffixFromFilter) {
        // filterSelected reports only later changes, so the suffix of the filter selected at the
        // start is set by hand.
        dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& chosen) { dialog.setDefaultSuffix(FilterSuffix(chosen)); });
    } else if (!defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(defaultSuffix);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter) {
    // value(0) gives an empty string for the empty list of a cancelled dialog, where plain
    // indexing would be out of range.
    return RunDialog(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, {})
        .value(0);
}

QStringList AskOpenFileNames(QWidget* parent, const QString& caption, const QString& folder,
                             const QString& filter) {
    return RunDialog(parent, caption, folder, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen,
                     {});
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                        const QString& defaultSuffix) {
    return RunDialog(parent, caption, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave,
                     defaultSuffix)
        .value(0);
}

QString AskSavePictureName(QWidget* parent, const QString& caption, const QString& folder,
                           const QString& filter) {
    return RunDialog(parent, caption, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave, {}, true)
        .value(0);
}

}  // namespace vt
