#pragma once
// The library's pictures taken from the desktop's icon theme (Adwaita, which
// the install script puts on the machine): the indices the plug-in's menus,
// toolbars, modes, catalogue trees and lists show get a theme picture of the
// same meaning (save, find, print, folders, object kinds by family).

#include <QImage>
#include <QString>
#include <vector>

namespace tavex {

// The theme icon name for an index; empty when the index has none.
QString ThemePictureName(int index);
// The 16 by 16 theme picture of an index; a null image when the index has
// none or the theme is not installed.
QImage ThemePicture(int index);
// Every index that has a theme picture, ascending.
std::vector<int> ThemePictureIndices();

}  // namespace tavex
