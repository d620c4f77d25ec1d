#pragma once
// The pictures of the twelve layout templates (resources 526..537: template 12 is 526, templates
// 1..11 are 527..537): the assembly area with a card wherever a slot of the template stands.

#include <QImage>

#include "imaging/Picture.h"

namespace vt {

// Template 0..11, drawn once and shared; any thread may ask. Empty for any other number.
const DeviceBitmap& TemplatePicture(int templateId);
// The same as drawn for the screen, which the window shows; no picture is made for it.
QImage TemplateImage(int templateId);

}  // namespace vt
