#pragma once
// Files dropped on a widget as a file manager drops them: a drag that enters with their file
// addresses, then the drop, then what the drop started.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

namespace vt::test {

// True when the widget took the drop.
inline bool DropFiles(QWidget* target, QPoint at, const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    QTest::qWait(20);
    return drop.isAccepted();
}

}  // namespace vt::test
