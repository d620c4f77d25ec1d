#pragma once
// The About box: product name and version, skinned like the main window.

#include "ui/SkinWindow.h"

namespace vt {

class AboutDlg : public SkinWindow {
    Q_OBJECT
public:
    static constexpr int kWidth = 434;
    static constexpr int kHeight = 342;
    enum Id { kIdOk = 1, kIdClose = 2 };
    // title: the product name, " Version " and the version.
    AboutDlg(const QString& title, QWidget* parent);

protected:
    void paintContent(QPainter& painter) override;
};

}  // namespace vt
