#pragma once
// The edit password of an ex-font is stored as a salted verifier
// ("pbkdf2-sha256$<iterations>$<salt>$<digest>", base64 parts), never in a
// form the password can be read back from. A stored text of any other form
// matches no entry, so such a font stays locked.

#include <QString>

namespace tavex {

QString MakeExFontPasswordVerifier(const QString& Password);
bool ExFontPasswordMatches(const QString& Stored, const QString& Entry);

}  // namespace tavex
