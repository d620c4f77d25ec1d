#pragma once
// Stands in for the photo editor, the print-photo window and the message box that the slot
// commands open: records what they were given and answers as told.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/SlotCommands.h"

namespace vt::test {

struct RecordingWindows {
    std::optional<DeviceBitmap> editResult;
    std::optional<std::vector<RecipeStep>> editSteps;  // what the editor says it did
    std::vector<DeviceBitmap> edited, printed;
    std::vector<PrintSource> sources;  // what the print window was opened on
    std::vector<std::string> messages, captions;
    // What the user does in the editor before it answers (its "Save/Print photo").
    std::function<void()> whileEditing;

    SlotWindows Windows() {
        SlotWindows w;
        w.editPhoto = [this](QWidget*, const DeviceBitmap& picture) {
            edited.push_back(picture);
            if (whileEditing) whileEditing();
            return editResult ? std::optional<EditOutcome>(EditOutcome{*editResult, editSteps})
                              : std::nullopt;
        };
        w.printPhoto = [this](QWidget*, const PrintSource& source) {
            printed.push_back(source.picture);
            sources.push_back(source);
        };
        w.showMessage = [this](QWidget*, const QString& text, const QString& caption) {
            messages.push_back(text.toStdString());
            captions.push_back(caption.toStdString());
        };
        return w;
    }
};

}  // namespace vt::test
