/*
 * Turns lists of grid cells into pixel rectangles for the layout templates, and draws the
 * assembled picture from framed pictures. GridSlotRect places one cell in the main window, and
 * TemplateSlots runs it over the cell lists once and keeps the result. The flat rectangle table
 * and its start positions are both read from there in one shared template order, so they agree
 * with each other. RenderAssembly knows nothing of templates: it takes a rectangle with each piece
 * and turns top-down coordinates into those of a canvas whose rows count from the bottom.
 */
#include "framing/Layouts.h"

namespace vt {

namespace {

struct SlotCode {
    char size;  // 'S' or 'L'
    int column, row;
};

// The slot lists, "S" small or "L" large, then column and row.
const std::vector<std::vector<SlotCode>>& Codes() {
    // The outer index is the template id, so there must be kTemplateCount lists; the place in a
    // list is the slot number. A large cell also takes the next column and row, and those cells
    // must not be listed again: with L at (1, 1), the cells (2, 1), (1, 2) and (2, 2) are left
    // out.
    static const std::vector<std::vector<SlotCode>> codes = {
        {{'S', 0, 0},
         {'S', 1, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 0, 1},
         {'L', 1, 1},
         {'S', 3, 1},
         {'S', 0, 2},
         {'S', 3, 2},
         {'S', 0, 3},
         {'S', 1, 3},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'L', 0, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 2, 1},
         {'S', 3, 1},
         {'S', 0, 2},
         {'S', 1, 2},
         {'S', 2, 2},
         {'S', 3, 2},
         {'S', 0, 3},
         {'S', 1, 3},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'L', 0, 0}, {'L', 2, 0}, {'L', 0, 2}, {'L', 2, 2}},
        {{'L', 0, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 2, 1},
         {'S', 3, 1},
         {'S', 0, 2},
         {'S', 1, 2},
         {'L', 2, 2},
         {'S', 0, 3},
         {'S', 1, 3}},
        {{'S', 0, 0},
         {'S', 1, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 0, 1},
         {'S', 1, 1},
         {'S', 2, 1},
         {'S', 3, 1},
         {'S', 0, 2},
         {'S', 1, 2},
         {'S', 2, 2},
         {'S', 3, 2},
         {'S', 0, 3},
         {'S', 1, 3},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'L', 0, 0}, {'L', 2, 0}, {'L', 0, 2}, {'S', 2, 2}, {'S', 3, 2}, {'S', 2, 3}, {'S', 3, 3}},
        {{'L', 0, 0},
         {'L', 2, 0},
         {'S', 0, 2},
         {'S', 1, 2},
         {'S', 2, 2},
         {'S', 3, 2},
         {'S', 0, 3},
         {'S', 1, 3},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'S', 0, 0},
         {'S', 1, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'L', 0, 1},
         {'L', 2, 1},
         {'S', 0, 3},
         {'S', 1, 3},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'S', 0, 0},
         {'S', 1, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 0, 1},
         {'S', 1, 1},
         {'S', 2, 1},
         {'S', 3, 1},
         {'L', 0, 2},
         {'L', 2, 2}},
        {{'L', 0, 0},
         {'S', 2, 0},
         {'S', 3, 0},
         {'S', 2, 1},
         {'S', 3, 1},
         {'L', 0, 2},
         {'S', 2, 2},
         {'S', 3, 2},
         {'S', 2, 3},
         {'S', 3, 3}},
        {{'S', 0, 0},
         {'L', 1, 0},
         {'S', 3, 0},
         {'S', 0, 1},
         {'S', 3, 1},
         {'S', 0, 2},
         {'L', 1, 2},
         {'S', 3, 2},
         {'S', 0, 3},
         {'S', 3, 3}},
        {{'S', 0, 0},
         {'S', 1, 0},
         {'L', 2, 0},
         {'S', 0, 1},
         {'S', 1, 1},
         {'S', 0, 2},
         {'S', 1, 2},
         {'L', 2, 2},
         {'S', 0, 3},
         {'S', 1, 3}},
    };
    return codes;
}

// The order in which the templates fill the rectangle table.
constexpr std::array<int, kTemplateCount> kTableOrder = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11};

}  // namespace

ScreenRect GridSlotRect(bool large, int column, int row) {
    // A step is a small cell plus a gap of 7 pixels. Column 3 starts at 423 + 6 + 267 = 696 and
    // ends at 778, 6 pixels inside the area's right edge at 784.
    const int x = kAreaLeft + 6 + kColumnStep * column;
    const int y = kAreaTop + 6 + kRowStep * row;
    return large ? ScreenRect{x, y, x + kLargeCellWidth, y + kLargeCellHeight}
                 : ScreenRect{x, y, x + kSmallCellWidth, y + kSmallCellHeight};
}

const std::vector<ScreenRect>& TemplateSlots(int templateId) {
    // Built once, on the first call; callers get references to static lists, which stay valid from
    // then on.
    static const std::vector<std::vector<ScreenRect>> slots = [] {
        std::vector<std::vector<ScreenRect>> all;
        for (const auto& codes : Codes()) {
            std::vector<ScreenRect> rects;
            for (const SlotCode& c : codes) rects.push_back(GridSlotRect(c.size == 'L', c.column, c.row));
            all.push_back(std::move(rects));
        }
        return all;
    }();
    static const std::vector<ScreenRect> none;
    return templateId >= 0 && templateId < kTemplateCount ? slots[size_t(templateId)] : none;
}

const std::array<ScreenRect, kSlotRectCount>& SlotRectTable() {
    static const std::array<ScreenRect, kSlotRectCount> table = [] {
        // The lists hold 123 rectangles in all, so the last four of the 127 entries keep their
        // initial value. Nothing checks i below, so the total must not grow past kSlotRectCount.
        std::array<ScreenRect, kSlotRectCount> t{};
        size_t i = 0;
        for (int id : kTableOrder)
            for (const ScreenRect& r : TemplateSlots(id)) t[i++] = r;
        return t;
    }();
    return table;
}

int SlotRectTableStart(int templateId) {
    // Adds up the slots of the templates that come earlier in the table: template 1 starts at 0,
    // template 2 at 13, template 0 at 50 and template 6 at 63.
    int start = 0;
    for (int id : kTableOrder) {
        if (id == templateId) return start;
        start += int(TemplateSlots(id).size());
    }
    return -1;
}

}  // namespace vt

namespace vt {

Picture RenderAssembly(const std::vector<AssemblyPiece>& slots, bool freeAssembly) {
    Picture canvas;
    canvas.Create(kAreaWidth, kAreaHeight, 24);  // all zero: black
    for (const AssemblyPiece& piece : slots) {
        // A skipped piece leaves its place black, or showing whatever earlier pieces drew there.
        if (!piece.framed || piece.rect.Width() <= 0 || piece.rect.Height() <= 0) continue;
        // Resampling changes the picture, so it is done on a copy and the slot's own picture keeps
        // its size.
        Picture sized(*piece.framed);
        if (!sized.Resample(uint32_t(piece.rect.Width()), uint32_t(piece.rect.Height()))) continue;
        // Template rectangles lose the area's window offset. The paste position is the lower-left
        // corner, so y is measured up from the bottom: a small slot in row 0 has its bottom at 128
        // and gets 278 - (128 - 61) = 211.
        const int x = freeAssembly ? piece.rect.left : piece.rect.left - kAreaLeft;
        const int y =
            freeAssembly ? kAreaHeight - piece.rect.bottom : kAreaHeight - (piece.rect.bottom - kAreaTop);
        PasteWithKey(canvas, sized, Align::kAt, x, y, KeyFrom::kNone);
    }
    return canvas;
}

}  // namespace vt
