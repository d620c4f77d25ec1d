#pragma once
// The one theme table of the program: its palette, its fonts and the painting of every skinned
// control. Controls and windows paint through these functions only.

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>

namespace vt::skin {

struct Palette {
    QColor windowTop, windowBottom;  // the body of the skinned windows
    QColor strip;                    // the caption strip
    QColor panel, panelBorder;       // the framing and assembly areas
    QColor text, textMuted, textOnAccent;
    QColor accent, accentHover, accentPressed;
    QColor button, buttonHover, buttonPressed, buttonBorder;
    QColor tracker;         // R 10 G 100 B 130
    QColor labelBlue;       // R 53 G 97 B 208: page and option labels
    QColor countdown;       // R 255 G 0 B 255
    QColor stripBottom;     // the caption strip's gradient runs from strip to this
    QColor outline;         // the thin rim of the skinned windows
    QColor boxStrip;        // the message box's light caption strip, top
    QColor boxStripBottom;  // and bottom of its gradient
    QColor danger;          // the close box under the mouse
    QColor dangerPressed;   // and pressed
    QColor shadow;          // soft shadows under cards and round buttons
    QColor area;            // behind the assembly slots, the free canvas and thumbnails
    QColor cardBottom, cardBorder, cardMark, cardNumber;  // an empty template slot
    QColor sheen;                                         // the light line inside the window's rim
    QColor stripSheen, boxStripSheen;  // the highlight under the top rim of either caption strip
    QColor stripEdge, boxStripEdge;    // and the line under it
    QColor boxCloseGlyph;              // the message box's close cross, not pressed
    QColor errorTop, errorBottom, questionTop, questionBottom;  // the message box icons' discs
    QColor warningTop, warningBottom, warningRim, warningInk;
    QColor iconSkyTop, iconSkyBottom, iconSun;  // the landscape of the program icon
};
const Palette& Colors();

enum class FontRole {
    Title,      // Verdana height 10 bold
    Page,       // Verdana height 7
    Countdown,  // Verdana height 20 weight 600
    Label,      // ordinary labels
    Button,     // push and tab button captions
    Message,    // the message box text
    Compact,    // captions of the fixed-size push, tab and box buttons: narrower, to fit them
};
QFont Font(FontRole role);

// How a button looks; the glyph says what an icon button shows.
enum class ButtonStyle {
    Push,     // a rounded push button with its caption
    Tab,      // a tab of the tab row (checked = current)
    Box,      // a push-like check box (templates, "Free Assemble")
    Check,    // a small square check box (13 × 13)
    Caption,  // close and minimise boxes of the caption strip
    Round,    // the round navigation buttons around "Generate Photo"
    Tool,     // the big tool buttons of the "Operation" tab: glyph above caption
    Link,     // a text link
    Page,     // the small page buttons of the thumbnail pages
};
enum class Glyph {
    None,
    Close,
    Minimise,
    Left,
    Right,
    Up,
    Down,
    Generate,
    First,
    Previous,
    Next,
    Last,
    Undo,
    Redo,
    OpenPhoto,
    OpenFrame,
    Shoot,
    Print,
    Delete,
    Clear,
    OpenProject,
    SaveProject,
    About,
};
enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2, kChecked = 4, kDisabled = 8 };

// A button's face (everything but its captions) is drawn once per style, state, size, pixel ratio,
// caption and glyph and kept; each paint copies it and sets the captions over it.
void PaintButton(QPainter& painter, const QRect& rect, ButtonStyle style, int state, const QString& text,
                 Glyph glyph);
// Everything a button's face depends on.
struct ButtonLook {
    QSize size;
    qreal devicePixelRatio = 1;
    ButtonStyle style = ButtonStyle::Push;
    int state = kNormal;
    QString text;
    Glyph glyph = Glyph::None;
};
// Draws and keeps the face PaintButton will need, ahead of the paint. Needs no font, and may run on
// any thread.
void PrepareButton(const ButtonLook& look);
// Sets the captions of look as a paint over its face would, into scratch (at least look's size):
// Qt then has their fonts, shapes and glyphs ready on this thread.
void SetCaptions(QPainter& scratch, const ButtonLook& look);
void PaintSlider(QPainter& painter, const QRect& rect, double fraction, bool pressed, bool hover);
// The ring around a control that has the keyboard's focus, drawn inside rect in the style's shape.
void PaintFocusRing(QPainter& painter, const QRect& rect, ButtonStyle style);
// The tracker rectangle around the photo and the free canvas items: solid line, handles outside.
void PaintTracker(QPainter& painter, const QRect& rect, bool handles);
void PaintPanel(QPainter& painter, const QRect& rect);

// A glyph in the given colour, scaled to box (vector, so it stays crisp at any pixel ratio).
void PaintGlyph(QPainter& painter, const QRectF& box, Glyph glyph, const QColor& color);
// The "photo goes here" mark: a mountain and a sun, no frame.
void PaintPhotoMark(QPainter& painter, const QRectF& box, const QColor& color);
// Where PaintSlider draws the thumb for this fraction (0..1) of the track.
QRect SliderThumbRect(const QRect& rect, double fraction);

}  // namespace vt::skin
