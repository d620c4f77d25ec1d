#pragma once
// The ten thumbnail buttons of "Apply Photo" and "Apply Frame" and the page label under them:
// which page of which list they show, and the pictures of a page, made on worker threads while
// the window stays responsive.

#include <QObject>
#include <memory>
#include <vector>

#include "library/ThumbnailCache.h"
#include "main/ZembraState.h"

namespace vt {

class SkinButton;
class SkinLabel;

class ThumbnailPages : public QObject {
    Q_OBJECT
public:
    // buttons are the ten thumbnail places in order; all three belong to the main window.
    ThumbnailPages(ZembraState& state, std::vector<SkinButton*> buttons, SkinLabel* label, QObject* parent);
    ~ThumbnailPages() override;

    // Moves the page of kind and fills the buttons; shown says whether they are to be seen now.
    void Show(LibraryKind kind, PageMove move, bool shown);
    void HideAll();
    // Only the place given is checked (-1: none).
    void Check(int place);
    // Waits (dispatching events) until every button of the page has its pictures.
    void WaitUntilFilled();

private:
    void Fill(LibraryKind kind, bool shown);

    ZembraState& state_;
    std::vector<SkinButton*> buttons_;
    SkinLabel* label_;
    // A result of an older page is dropped; the count says how many of this page are still coming.
    int generation_ = 0;
    int pending_ = 0;
    // Pages are made from the thumbnails the desktop shares, so a page seen before is not decoded
    // again. Shared with the jobs still running, so it lives as long as the last of them.
    std::shared_ptr<ThumbnailCache> cache_ = std::make_shared<ThumbnailCache>();
};

}  // namespace vt
