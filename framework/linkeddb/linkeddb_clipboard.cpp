// Documents, databases and items on the clipboard: one block each, in the
// three formats of their own, with the stream bytes the blocks carry.

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "framework/figures/clipboard_streams.h"
#include "framework/linkeddb/database_interface.h"
#include "framework/linkeddb/linked_database.h"

namespace tavex {
namespace {

// The length travels beside the pointer, narrowed to int32_t, so a block has to fit in that range.
void Put(const char* Format, const QByteArray& Block) {
  PutClipboardBlock(QString::fromLatin1(Format), Block.constData(), int32_t(Block.size()));
}

// bytes is declared first because the buffer writes into it and has to be destroyed before it. A
// refused paste throws, so a caller cannot mistake a failure for an empty block.
QByteArray Take(const char* Format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!PasteStreamFromClipboard(QString::fromLatin1(Format), buffer))
    throw Exception(QStringLiteral("Неверный формат буфера обмена"));
  return bytes;
}

// Tests that the format is offered without reading the block, so a true answer does not promise
// that its content will be accepted. No clipboard or no MIME data counts as no.
bool Holds(const char* Format) {
  const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  return data && data->hasFormat(QString::fromLatin1(Format));
}

}  // namespace

void TDatabaseInterface::CopyToClipboard() { Put(CF_DATABASE_INTERFACE, ClipboardBlock()); }
// Take finishes before PasteFromBlock is entered, so a missing format throws with this object
// untouched.
void TDatabaseInterface::PasteFromClipboard() { PasteFromBlock(Take(CF_DATABASE_INTERFACE)); }
bool TDatabaseInterface::CanPasteFromClipboard() { return Holds(CF_DATABASE_INTERFACE); }

// Reads the format that a single interface copies and pastes, so one copied block serves both.
TDatabaseInterface* TDatabaseInterfaces::PasteFromClipboard() { return PasteFromBlock(Take(CF_DATABASE_INTERFACE)); }
bool TDatabaseInterfaces::CanPasteFromClipboard() { return Holds(CF_DATABASE_INTERFACE); }

void TLinkedDatabase::CopyToClipboard() { Put(CF_DATABASE, ClipboardBlock()); }
TLinkedDatabase* TLinkedDatabase::PasteFromClipboard(TDatabaseInterface* ADatabaseInterface) {
  return PasteFromBlock(ADatabaseInterface, Take(CF_DATABASE));
}
bool TLinkedDatabase::CanPasteFromClipboard() { return Holds(CF_DATABASE); }

void TLinkedDatabaseItem::CopyToClipboard() { Put(CF_DATABASE_ITEM, ClipboardBlock()); }
TLinkedDatabaseItem* TLinkedDatabaseFolder::PasteFromClipboard() { return PasteFromBlock(Take(CF_DATABASE_ITEM)); }
bool TLinkedDatabaseFolder::CanPasteFromClipboard() { return Holds(CF_DATABASE_ITEM); }

}  // namespace tavex
