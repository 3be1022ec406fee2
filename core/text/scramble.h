#pragma once
// The stored form of passwords kept in documents and font files.
//
// Stored passwords are encrypted (AES-256-GCM) with a random key private to
// the user (a 0600 file under $XDG_DATA_HOME/TavexSoft/Keys), not merely
// scrambled: a document copied to another user or machine keeps its data but
// not its passwords, which then have to be entered again.

#include <QString>

#include "platform/system/exception.h"

namespace tavex {

TAVEX_EXCEPTION(EScrambleError, Exception);

// "TXS1:" and the encrypted text in Base64; the empty text stays empty.
// Raises EScrambleError when the user's key can be neither read nor made (or
// the cipher fails): a password is never stored as an empty text.
QString ScrambleString(const QString& Text);
// The text back; empty for a text that was not made by ScrambleString with
// this user's key (or was changed since).
QString UnscrambleString(const QString& Text);

}  // namespace tavex
