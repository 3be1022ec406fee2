#pragma once
// The Russian DOS ("OEM") code page, 866: the code page of dBase files made
// for DOS programs, the address classifier among them. Table-driven like the
// ANSI codec beside it, since Qt has no 866 codec without ICU.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tavex {

// Every byte has a character.
QString OemToString(QByteArrayView Bytes);

// Characters the code page lacks become "?".
QByteArray StringToOem(QStringView Text);

}  // namespace tavex
