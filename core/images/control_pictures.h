#pragma once
// The library's pictures of the controls' own small-image indices: check and
// radio boxes, font styles and font types, text placements at a point, line
// styles and the drop marks of tree drag and drop.

#include <QImage>

namespace tavex {

// The 16 x 16 picture of one of those indices; a null image for any other.
QImage ControlPicture(int index);

}  // namespace tavex
