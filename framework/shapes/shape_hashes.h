#pragma once
// Fingerprints of shapes: the MD5 digest of a shape's binary form written as
// GUID text, with which caches recognise a shape they have seen before.

#include <QString>

namespace tavex {

class TShapeMultipart;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of the bytes the shape's own
// SaveToStream writes (upper case, the first three groups read
// little-endian); equal shapes give equal texts. Empty for nil and when no
// digest can be made.
QString GetShapeMultipartHash(const TShapeMultipart* Shape);

}  // namespace tavex
