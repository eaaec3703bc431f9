// The pictures of the dialogs' picture buttons (a PushButton with a Bitmap
// name): small neutral drawings of this program's own, one per name the menu
// description uses, a plain framed square for any other name.
#pragma once

#include <QPixmap>
#include <string_view>

namespace kestra {

// The side of a button picture in pixels.
inline constexpr int kButtonPictureSize = 22;

// The picture for the Bitmap name; `enabled` false gives the greyed look.
QPixmap WiButtonPicture(std::string_view name, bool enabled);

}  // namespace kestra
