#pragma once
// The system's single-byte ("ANSI") code page, 1251: the code page in which
// every stored stream, name and single-byte text of the system was written.
// One table-driven codec, so that every reader and writer of those bytes
// agrees on them whatever the host's locale or Qt's codec plug-ins hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tavex {

// Every byte has a character: 0x98, which the code page leaves unassigned,
// reads as U+0098 so that any bytes come back unchanged when written again.
QString AnsiToString(QByteArrayView Bytes);

// Characters the code page lacks become "?".
QByteArray StringToAnsi(QStringView Text);

// False (Bytes emptied) when Text holds a character the code page lacks.
bool TryStringToAnsi(QStringView Text, QByteArray& Bytes);

// Whether every character of Text has a byte in the code page.
bool IsAnsiRepresentable(QStringView Text);

}  // namespace tavex
