#pragma once
// Every picture, cursor and icon of the program, by its resource number. Windows ask this table
// and nothing else for artwork, so the look can change in one place (Skin.cpp paints it).

#include <QCursor>
#include <QIcon>
#include <QPixmap>

#include "imaging/Picture.h"

namespace vt::res {

enum Id : int {
    // Bitmaps the framing and layout code works with (exact sizes matter).
    kBackgroundHolder = 274,         // 320 × 240, R 255 G 255 B 253
    kEmptySlot = 276,                // 364 × 276, white
    kBlackPixel = 337,               // 1 × 1, black
    kCanvasBackground = 509,         // 10 × 10, stretched over the free canvas
    kThumbDecorationPressed = 578,   // 92 × 67
    kThumbDecorationNormal = 579,    // 92 × 67
    kBackgroundButtonPressed = 569,  // 100 × 75, white with a blue border
    kBackgroundButtonNormal = 570,   // 100 × 75, white
    kStickerFrameNormal = 568,       // 61 × 45: a sticker button; the sticker goes at (3, 3), 55 × 39
    kStickerFrameChecked = 567,      // 61 × 45: the same, chosen
    kTextLayerThumb = 545,           // 80 × 60: a text layer's row, magenta is see-through

    // The main window's nine skin pieces.
    kMainBottomLeft = 513,
    kMainBottomRight = 516,
    kMainTopLeft = 514,
    kMainTopRight = 517,
    kMainTop = 518,
    kMainBottom = 511,
    kMainLeft = 512,
    kMainRight = 515,
    kMainCentre = 538,

    // The message box's nine skin pieces (it shares 511, 512, 513, 515 and 516 with the main window).
    kBoxTop = 519,
    kBoxTopLeft = 573,
    kBoxTopRight = 574,
    kBoxCentre = 575,

    // Message box buttons (normal, pressed, hover) and close box (normal, pressed).
    kBoxButtonNormal = 559,
    kBoxButtonPressed = 560,
    kBoxButtonHover = 561,
    kBoxCloseNormal = 261,
    kBoxClosePressed = 262,
    // Message box icons: error, warning, question, information.
    kIconError = 257,
    kIconWarning = 258,
    kIconQuestion = 259,
    kIconInformation = 260,

    kPickCursor = 583,
    kLayerCursor = 543,      // over the funny-face layer that can be dragged
    kLayerDragCursor = 544,  // while it is dragged
    kProgramIcon = 128,
};

// The picture of a bitmap resource of the first group above, made once and shared; any thread
// may ask. An empty picture for any other id.
const DeviceBitmap& ResourcePicture(int id);
// The same as drawn for the screen (the same pixels): what a control shows, with no conversion.
QImage ResourceImage(int id);

// A skin piece or icon painted for a screen of the given pixel ratio, at its natural logical size
// (corners, icons) or at the size asked (edges and centres may be asked at any size).
QPixmap ResourcePixmap(int id, qreal devicePixelRatio = 1.0);
// The same painted at a logical size of choice: edges and centres painted at the size they will
// cover stay crisp instead of being stretched.
QPixmap ResourcePixmap(int id, const QSize& logicalSize, qreal devicePixelRatio);
QSize ResourceSize(int id);
// The same painted straight into painter's device at rect, with no pixmap in between and none
// kept: for pictures drawn once, such as a window's skin, and usable on any thread.
void PaintResource(QPainter& painter, int id, const QRect& rect);

QCursor ResourceCursor(int id);
QIcon ResourceIcon(int id);

}  // namespace vt::res
