/*
 * Turns a shape file into a tree of named values and back, and keeps that tree as XML on disk.
 * Saving writes the type name, the bounds, the field definitions and then one directory per shape;
 * loading follows the same order, since the type decides what file is made and the fields must
 * exist before attribute values can be set. Both directions work through the current directory of
 * a single stream, so each directory entered is left again before its sibling is written or read.
 * The routines that take a file name wrap these two with progress and error handling, and a
 * creator connects the loader to the file manager.
 */
#include "framework/shapestores/shape_file_xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

#include "core/progress/progress.h"
#include "core/startup/startup.h"
#include "framework/files/file_manager.h"
#include "framework/shapefiles/shape_file.h"
#include "framework/shapes/shape_multiparts.h"
#include "framework/shapes/shape_multipoints.h"
#include "framework/shapes/shape_values.h"
#include "framework/streams/property_stream.h"
#include "framework/streams/property_stream_xml.h"
#include "platform/automation/stream.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// Only the last suffix is dropped: "roads.v2.shpx" gives "roads.v2".
QString Caption(const QString& FileName) { return QFileInfo(FileName).completeBaseName(); }

// K is the field's index. A definition under "Attributes" and a value inside a shape's directory
// carry the same name, so a field's position must survive a save and a load.
QString AttributeItem(int32_t K) { return QStringLiteral("Attribute_") + QString::number(K); }
QString ShapeDir(const QString& TypeName, int32_t I) { return TypeName + QLatin1Char('_') + QString::number(I); }

// One past the highest I for which the current directory holds an item
// named by one of the prefixes and I; at most Claimed.
int32_t PresentCount(TPropertyStream& Stream, int32_t Claimed, const QStringList& Prefixes) {
  // A negative claim would otherwise come back from the final min as a negative count.
  if (Claimed <= 0) return 0;
  int32_t last = -1;
  std::unique_ptr<TPropertyStream::TEnumerator> e = Stream.GetEnumerator();
  while (e->MoveNext()) {
    const QString& name = e->Current();
    for (const QString& prefix : Prefixes) {
      if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
      QStringView digits = QStringView(name).mid(prefix.size());
      bool ok = false;
      // At most nine digits are taken, so the index stays below 1000000000 and last + 1 cannot
      // overflow. The first character must be a digit, which rules out signs; with the prefix
      // "Point_", a name like "Point_MZ_3" leaves "MZ_3" and is passed over.
      const int32_t i = digits.size() <= 9 && !digits.isEmpty() && digits[0].isDigit() ? digits.toInt(&ok) : -1;
      if (ok) last = std::max(last, i);
    }
  }
  // Items 0 and 2 under a claim of 3 give 3, so the gap at 1 is kept; a claim of 2000000000 with
  // no items gives 0; a claim of 1 with items 0 to 2 gives 1.
  return std::min(Claimed, last + 1);
}

// Leaves a directory of the stream when the block ends, on an exception or a continue as well.
// Nested scopes unwind innermost first, which matches the stream's single current directory. The
// stream must outlive the scope.
class TDirScope {
 public:
  TDirScope(TPropertyStream& S, bool Opened) : FStream(S), FOpen(Opened) {}
  ~TDirScope() {
    if (FOpen) FStream.Close();
  }

 private:
  TPropertyStream& FStream;
  bool FOpen;
};

// The last argument of each write equals the default LoadFieldFrom passes for the same name (kind
// 0, size 10, scale 6). Change them in both places together, or an item absent from the stream
// will read back as a different value.
void SaveFieldTo(const TShapeField& Field, TPropertyStream& S) {
  S.WriteString(QStringLiteral("Name"), Field.Name(), QString());
  S.WriteByte(QStringLiteral("Kind"), uint8_t(Field.FieldKind()), 0);
  if (Field.FieldKind() == fkNumeric || Field.FieldKind() == fkString)
    S.WriteInteger(QStringLiteral("Size"), Field.Size(), 10);
  if (Field.FieldKind() == fkNumeric) S.WriteByte(QStringLiteral("Scale"), Field.Scale(), 6);
}

TShapeFileFieldDef LoadFieldFrom(TPropertyStream& S) {
  TShapeFileFieldDef d;
  d.Name = S.ReadString(QStringLiteral("Name"), QString());
  const uint8_t kind = S.ReadByte(QStringLiteral("Kind"), 0);
  // Bytes 0 to 3 are cast; anything from 4 up, say 200, becomes fkBoolean, so a damaged stream
  // cannot put an arbitrary number into the enumeration.
  d.FieldKind = kind >= 4 ? fkBoolean : text::TFieldKind(kind);
  d.Size = S.ReadInteger(QStringLiteral("Size"), 10);
  d.Scale = S.ReadByte(QStringLiteral("Scale"), 6);
  return d;
}

}  // namespace

QString ShapeXmlStreamType() { return QStringLiteral("TavexGIS-ShapeFile"); }

// Moves the file's current record while it runs: afterwards the last shape is current, unless
// there are no shapes.
void ShapeFileSaveTo(TShapeFile& File, TPropertyStream& Stream) {
  TShapeSet* shapes = File.Shapes();
  const int32_t count = shapes->GetCount();
  TProgressScope progress(count, QString(), count);
  const QString typeName = ShapePrimaryName(File.ShapeType());
  Stream.WriteString(QStringLiteral("ShapeType"), typeName, QString());
  Stream.WriteModelRect(QStringLiteral("Bounds"), File.Bounds());

  Stream.CreateDir(QStringLiteral("Attributes"));
  {
    // CreateDir has made "Attributes" the current directory. The block ends this scope before
    // "Shapes" is created, which makes the two siblings and not one inside the other.
    TDirScope attributes(Stream, true);
    Stream.WriteInteger(QStringLiteral("Count"), File.FieldCount(), 0);
    for (int32_t i = 0; i < File.FieldCount(); ++i) {
      Stream.CreateDir(QStringLiteral("Attribute_") + QString::number(i));
      TDirScope dir(Stream, true);
      SaveFieldTo(*File.GetField(i), Stream);
    }
  }

  Stream.CreateDir(QStringLiteral("Shapes"));
  TDirScope shapesDir(Stream, true);
  Stream.WriteInteger(QStringLiteral("Count"), count, 0);
  for (int32_t i = 0; i < count; ++i) {
    IncProgress(1);
    // GetField reads from the current record, so the record must be chosen before the values are
    // taken; otherwise the shapes would be written with another record's attributes.
    File.SetCurrent(i);
    Stream.CreateDir(ShapeDir(typeName, i));
    TDirScope dir(Stream, true);
    WriteShapeValues(Stream, shapes->GetShape(i), false, false);
    for (int32_t k = 0; k < File.FieldCount(); ++k) {
      const QString value = File.GetField(k)->AsString();
      if (!value.isEmpty()) Stream.WriteString(AttributeItem(k), value, QString());
    }
  }
}

// A missing or unknown type name is reported before File is touched. An exception after that point
// leaves File with whatever was read so far.
void ShapeFileLoadFrom(TShapeFile& File, TPropertyStream& Stream) {
  const QString typeText = Stream.ReadString(QStringLiteral("ShapeType"), QString()).toUpper();
  if (typeText.isEmpty()) throw EShapeError(QStringLiteral("Шейп-файл содержит записи неподдерживаемого формата"));
  int code = 0;
  // The code is found by trying the names of 1 to 40, current and older, without regard to case;
  // "PolygonZ" ends at 15. A name found here can still be refused when the file is created, as
  // "Linestring" is.
  for (int c = 1; c <= 40 && code == 0; ++c) {
    if (ShapePrimaryName(uint8_t(c)).compare(typeText, Qt::CaseInsensitive) == 0 ||
        (!ShapeOlderName(uint8_t(c)).isEmpty() && ShapeOlderName(uint8_t(c)).compare(typeText, Qt::CaseInsensitive) == 0))
      code = c;
  }
  if (code == 0)
    throw EShapeError(QStringLiteral("Шейп-файл содержит записи неподдерживаемого формата (тип %1)").arg(typeText));
  File.CreateNewTemporal(uint8_t(code), true);

  if (Stream.OpenDir(QStringLiteral("Attributes"))) {
    TDirScope attributes(Stream, true);
    // The new file starts with its own "ID" field, which would shift the stored definitions by
    // one. Without an "Attributes" directory that field stays.
    File.DeleteAllFields();
    const int32_t n = PresentCount(Stream, Stream.ReadInteger(QStringLiteral("Count"), 0), {QStringLiteral("Attribute_")});
    for (int32_t i = 0; i < n; ++i) {
      if (Stream.OpenDir(QStringLiteral("Attribute_") + QString::number(i))) {
        TDirScope dir(Stream, true);
        const TShapeFileFieldDef d = LoadFieldFrom(Stream);
        File.AddField(d.Name, d.FieldKind, true, false, d.Scale, d.Size);
      } else {
        // A missing definition still takes its place. With definitions 0 and 2 present, field 1
        // becomes a string "Attr" of size 10 and "Attribute_2" values still reach field 2.
        File.AddField(QStringLiteral("Attr"), fkString, true, false, 0, 10);
      }
    }
  }

  if (!Stream.OpenDir(QStringLiteral("Shapes"))) return;
  TDirScope shapesDir(Stream, true);
  const QString primary = ShapePrimaryName(uint8_t(code));
  const QString older = ShapeOlderName(uint8_t(code));
  // Up to the last shape directory present: a missing one in between
  // still gives an empty shape, a claimed count beyond them gives nothing.
  QStringList prefixes{primary + QLatin1Char('_')};
  if (!older.isEmpty()) prefixes << older + QLatin1Char('_');
  const int32_t count = PresentCount(Stream, Stream.ReadInteger(QStringLiteral("Count"), 0), prefixes);
  TProgressScope progress(count, QString(), count);
  // New shapes of a kind come with a default part; a shape whose directory
  // is missing must stay without points.
  std::unique_ptr<TShapeFigure> empty = File.CreateAloneShape();
  if (auto* multipart = dynamic_cast<TShapeMultipart*>(empty.get())) multipart->Clear();
  if (auto* multipoint = dynamic_cast<TShapeMultipoint*>(empty.get())) multipoint->Clear();
  for (int32_t i = 0; i < count; ++i) {
    IncProgress(1);
    // The one cleared figure serves as the pattern for each record. The values set below go to the
    // record just appended, so no SetCurrent is needed.
    TShapeFigure* shape = File.Shapes()->Append(empty.get());
    // The current name is tried first and the older one after it, shape by shape, so a stream may
    // mix both. The closing scope is made only once a directory has really been opened.
    const bool opened = Stream.OpenDir(ShapeDir(primary, i)) || (!older.isEmpty() && Stream.OpenDir(ShapeDir(older, i)));
    if (!opened) continue;
    TDirScope dir(Stream, true);
    ReadShapeValues(Stream, shape, false, false);
    for (int32_t k = 0; k < File.FieldCount(); ++k) {
      const QString value = Stream.ReadString(AttributeItem(k), QString());
      if (!value.isEmpty()) File.GetField(k)->SetAsString(value);
    }
  }
}

void ShapeFileSaveToXml(TShapeFile& File, const QString& AFileName) {
  const QString caption = Caption(AFileName);
  TProgressScope progress(100, QStringLiteral("Экспорт \"%1\"...").arg(caption), 100);
  BeginProgressRange(0, 100);
  // Written as every save is: beside the file in the folder its path was
  // walked to (no planted link followed) and renamed over it there once
  // whole and on the disk; a crash or a failure leaves the old file as it was.
  try {
    std::unique_ptr<TSaveFile> file;
    try {
      file = std::make_unique<TSaveFile>(AFileName);
      file->Finish();
    } catch (const ESaveFileError& e) {
      throw EFCreateError(e.Message());
    }
    {
      // The stream lives in this block only: it must be gone, with its descriptor, before the
      // temporary file is synced and renamed.
      std::unique_ptr<TPropertyStream> stream;
      try {
        const int fd = file->ReopenTemporary();
        stream = OpenPropertyStreamOnIStream(
            CreateStreamAdapter(new TFileStream(fd, AFileName, QIODevice::ReadWrite), soOwned), ShapeXmlStreamType(),
            false, &TPropertyStreamXML::Format);
      } catch (const ESaveFileError& e) {
        throw EFCreateError(e.Message());
      }
      if (!stream) throw EFCreateError(QStringLiteral("Невозможно создать файл \"%1\"").arg(AFileName));
      ShapeFileSaveTo(File, *stream);
      SetProgressText(QStringLiteral("Сохранение \"%1\"...").arg(caption));
      // The document reaches the file here; a failure must not pass silently.
      static_cast<TPropertyStreamXML*>(stream.get())->Flush();
    }
    try {
      const int fd = file->ReopenTemporary();
      // EINVAL and EROFS mean the descriptor's file cannot be synced at all, which does not count
      // as a failure; an error such as EIO does, and stops the save before the rename. The result
      // is worked out before close, which may change errno.
      const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
      ::close(fd);
      if (!synced) throw EFCreateError(QStringLiteral("Невозможно создать файл \"%1\"").arg(AFileName));
      file->Rename();
    } catch (const ESaveFileError& e) {
      throw EFCreateError(e.Message());
    }
  } catch (...) {
    // The range begun above must be ended on the failing path too, or later progress would be
    // counted inside it.
    EndProgressRange();
    throw;
  }
  EndProgressRange();
}

void ShapeFileLoadFromXml(TShapeFile& File, const QString& AFileName) {
  TProgressScope progress(100, QStringLiteral("Загрузка \"%1\"...").arg(Caption(AFileName)), 100);
  BeginProgressRange(0, 100);
  try {
    std::unique_ptr<TPropertyStream> stream = OpenPropertyStreamFile(AFileName, fmOpenRead | fmShareDenyWrite,
                                                                     ShapeXmlStreamType(), &TPropertyStreamXML::Format);
    ShapeFileLoadFrom(File, *stream);
  } catch (...) {
    EndProgressRange();
    throw;
  }
  EndProgressRange();
}

// Only the suffix decides, in any case (".SHPX" too); other names go to the inherited creator.
// RootPath plays no part for the XML form, and the caller owns the returned object.
std::unique_ptr<TObject> TShapeXmlFileCreator::CreateFromFile(const QString& FileName, const QString& RootPath) {
  if (QFileInfo(FileName).suffix().compare(QStringLiteral("shpx"), Qt::CaseInsensitive) != 0)
    return TShapeFileCreator::CreateFromFile(FileName, RootPath);
  auto file = std::make_unique<TShapeFile>();
  ShapeFileLoadFromXml(*file, FileName);
  return file;
}

// ShapeXmlFileType gets its value here, so code that looks the type up by it must run after this.
void RegisterShapeXmlFileType() {
  ShapeXmlFileType = FileManager().RegisterFileType(
      std::make_shared<TShapeXmlFileCreator>(), QStringLiteral("Шейп-файл XML"), QStringLiteral("Шейп-файлы XML"),
      QStringLiteral("Выбор шейп-файла XML"), QStringLiteral("Shape"), QStringLiteral(".shpx"));
}

// Before the shape file types: the file manager takes the first type of an
// extension, so ".shpx" names open through this creator.
void RegisterShapeStoreProcedures() { RegisterInitProcedure(&RegisterShapeXmlFileType, -1); }

}  // namespace tavex
