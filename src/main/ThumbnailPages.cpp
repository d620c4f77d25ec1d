/*
 * Fills the thumbnail buttons with the files of one library page while worker threads make the
 * pictures. Show has ZembraState turn the page, then Fill starts one job per file, and each job
 * hands its images back through a call queued on the application's thread. There generation_ tells
 * whether the result still belongs to the page shown, and pending_ counts the results to come.
 */
#include "main/ThumbnailPages.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QPointer>
#include <QThreadPool>
#include <memory>

#include "app/FileUtil.h"
#include "main/SharpPictures.h"
#include "ui/HandOver.h"
#include "ui/PictureImage.h"
#include "ui/Resources.h"
#include "ui/SkinControls.h"

namespace vt {

ThumbnailPages::ThumbnailPages(ZembraState& state, std::vector<SkinButton*> buttons, SkinLabel* label,
                               QObject* parent)
    : QObject(parent), state_(state), buttons_(std::move(buttons)), label_(label) {}

ThumbnailPages::~ThumbnailPages() {
    // Jobs still running must not report to buttons that are gone.
    ++generation_;
    // The wait covers the whole global pool, so other work there delays this destructor too.
    QThreadPool::globalInstance()->waitForDone();
}

void ThumbnailPages::Show(LibraryKind kind, PageMove move, bool shown) {
    if (!state_.ShowPage(kind, move)) return;
    Fill(kind, shown);
    label_->setText(QString::fromStdString(state_.pages().Label(state_.List(kind).size())));
}

void ThumbnailPages::HideAll() {
    for (SkinButton* b : buttons_) b->hide();
}

void ThumbnailPages::Check(int place) {
    for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(int(i) == place);
}

void ThumbnailPages::WaitUntilFilled() {
    while (pending_ > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void ThumbnailPages::Fill(LibraryKind kind, bool shown) {
    const int generation = ++generation_;
    const bool frames = kind == LibraryKind::Frame;
    // Results of the older page no longer count down. With 6 of 10 jobs outstanding, a new page of
    // 3 files brings the count to 3, and the 6 late results return before the decrement.
    pending_ = 0;
    const auto& paths = state_.pages().pagePaths;
    const DeviceBitmap normal = res::ResourcePicture(res::kThumbDecorationNormal);
    const DeviceBitmap pressed = res::ResourcePicture(res::kThumbDecorationPressed);
    // On a screen of more device pixels than logical ones the buttons get pictures of that many,
    // made from the desktop's large thumbnails, in place of the 1× ones.
    const double ratio = buttons_.empty() ? 1.0 : SharpRatio(buttons_.front());
    QImage sharpNormal, sharpPressed;
    if (ratio > 1.0) {
        sharpNormal = res::ResourceImage(res::kThumbDecorationNormal);
        sharpPressed = res::ResourceImage(res::kThumbDecorationPressed);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        SkinButton* thumb = buttons_[i];
        thumb->hide();
        thumb->clearPictures();
        thumb->setChecked(false);
        thumb->setToolTip(QString());
        const std::string& path = paths[i];
        if (path.empty()) continue;
        thumb->setToolTip(QString::fromStdString(GetPathPart(path, PathPart::NameAndExtension)));
        thumb->setVisible(shown);
        // Reading a page of big photos takes a while: both cores read them, and each button gets its
        // pictures as soon as they are ready.
        ++pending_;
        QPointer<ThumbnailPages> self(this);
        StartOnPool([self, generation, i, path, normal, pressed, frames, ratio, sharpNormal, sharpPressed,
                     cache = cache_] {
            auto result = std::make_shared<SharpButtonImages>();
            bool ok = ratio > 1.0 && MakeSharpThumbnail(path, sharpNormal, sharpPressed, frames, cache.get(),
                                                        ratio, *result);
            if (!ok) {
                Thumbnail made;
                ok = normal && pressed && MakeThumbnail(path, *normal, *pressed, made, frames, cache.get());
                const auto image = [](const DeviceBitmap& b) { return b ? ToQImage(*b) : QImage(); };
                if (ok) *result = {image(made.normal), image(made.pressed), image(made.hover)};
            }
            QueueCall(qApp, [self, generation, i, ok, result = std::move(result)] {
                // generation_ is a plain int, so it is read here and not in the worker, which only
                // carries self along.
                if (!self || generation != self->generation_) return;
                // A file that fails counts down as well, otherwise WaitUntilFilled would not
                // return; its button stays without pictures.
                --self->pending_;
                // The worker passes QImage, as QPixmap belongs to the GUI thread.
                if (ok)
                    self->buttons_[i]->setPictures(QPixmap::fromImage(result->normal),
                                                   QPixmap::fromImage(result->pressed),
                                                   QPixmap::fromImage(result->hover));
            });
        });
    }
}

}  // namespace vt
