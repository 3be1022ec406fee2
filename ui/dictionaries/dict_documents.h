#pragma once
// The documents of dictionary records ("DictDocuments"): opening a stored
// one with its program, and storing files chosen by the user.

#include <QStringList>
#include <cstdint>

namespace tavex {

// Writes the document under its stored base name into a private temporary
// folder and opens it with its program; true when it was started. A
// document that would run as a program is refused with a message.
bool OpenDictDocument(int32_t DocID);
// Stores each file as a dictionary document, in order: the key of the last
// one stored, 0 when none was.
int32_t StoreDictDocuments(const QStringList& FileNames);
// Asks for the files (several may be chosen) and stores them.
int32_t OpenAndSetNewDocument();

}  // namespace tavex
