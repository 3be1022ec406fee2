// A triangulation as a document: deferred reading of its file, saving
// through a temporary file renamed over the target, and the XML export.

#include "framework/triangulation/trn_document.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "core/text/number_text.h"
#include "framework/undo/undo_manager.h"
#include "platform/system/save_file.h"

namespace tavex {

namespace {

// Process-wide hook that SaveCopyTo calls between writing the new content and committing it. It
// stays set until replaced, so whoever sets it has to clear it with an empty function.
std::function<void(const QString&)> GSaveFault;

// The file name with its extension replaced (site.trn -> site.tr~).
QString WithExtension(const QString& FileName, const QString& Ext) {
  const QFileInfo info(FileName);
  const QString suffix = info.suffix();
  // The extra 1 drops the dot: "site.trn" has 8 characters, less 3 and 1 leaves "site". QFileInfo
  // looks at the last path component, so a dot in a folder name is not taken for an extension, and
  // a name without one simply gets Ext appended.
  const QString base = suffix.isEmpty() ? FileName : FileName.left(FileName.size() - suffix.size() - 1);
  return base + Ext;
}

}  // namespace

void SetTrnSaveFaultForTest(std::function<void(const QString& FileName)> Fault) { GSaveFault = std::move(Fault); }

QString TrnBackupFileName(const QString& FileName) { return WithExtension(FileName, QStringLiteral(".tr~")); }

// ---------------------------------------------------------------------------
// Files

std::unique_ptr<TTriangulation> TTriangulation::CreateFromFile(const QString& AFileName) {
  // Nothing is read here, so a missing or broken file is not noticed until the first access that
  // needs the data, and the exception comes from that access.
  auto t = std::make_unique<TTriangulation>();
  t->FFileName = AFileName;
  t->FDataLoaded = false;
  return t;
}

std::unique_ptr<TTriangulation> TTriangulation::CreateFromStream(QIODevice& S) {
  auto t = std::make_unique<TTriangulation>();
  TUndoManager* m = t->GetUndoManager();
  TUndoManager::Clear(m);
  TUndoManager::Lock(m);
  try {
    t->LoadFromStream(S);
  } catch (...) {
    // The lock has to be released on the failing path too; the half-read triangulation is then
    // destroyed as the exception leaves.
    TUndoManager::Unlock(m);
    throw;
  }
  TUndoManager::Unlock(m);
  return t;
}

std::unique_ptr<TTriangulation> TTriangulation::CreateNewFile(const QString& AFileName) {
  auto t = std::make_unique<TTriangulation>();
  // The empty triangulation is written at once, which also gives it its file name. If the save
  // throws, the caller gets no object.
  t->SaveAsToFile(AFileName);
  return t;
}

void TTriangulation::LoadDeferredData() { LoadFromFile(FFileName, true); }

void TTriangulation::LoadFromFile(const QString& AFileName, bool NeedLoadItems) {
  if (!NeedLoadItems) return;
  // Set before the read, not after it. Accessors used while loading then do not start a second
  // load, and a failed read is not repeated: the first access throws, later ones see whatever the
  // model holds, and FDamaged remembers that it does not represent the file.
  FDataLoaded = true;
  QFile f(AFileName);
  try {
    if (!f.open(QIODevice::ReadOnly))
      throw ETrnException(QStringLiteral("Не удалось открыть файл \"%1\": %2").arg(AFileName, f.errorString()));
    LoadFromStream(f);
  } catch (...) {
    // Only a failure on the document's own file marks it damaged; failing to read some other file
    // says nothing about the one that Save would replace.
    if (AFileName == FFileName) FDamaged = true;
    throw;
  }
  if (AFileName == FFileName) FDamaged = false;
}

void TTriangulation::SaveToFile(const QString& AFileName) { SaveCopyTo(AFileName); }

void TTriangulation::SaveCopyTo(const QString& AFileName) {
  // Must come first: a document whose reading is still deferred would otherwise be written without
  // its data, and FDamaged means nothing until the read has been tried.
  EnsureDataLoaded();
  // After a failed read the model in memory may be empty, and saving it here would destroy what is
  // left of the file. QFileInfo compares locations, so another spelling of the same path is
  // refused as well. Any other target is allowed.
  if (FDamaged && QFileInfo(AFileName) == QFileInfo(FFileName))
    throw ETrnException(
        QStringLiteral("Файл триангуляции \"%1\" не был прочитан и не может быть перезаписан").arg(AFileName));
  // The new content goes to a file of a fresh name made only by this save
  // (a name known in advance could be a planted link) and is renamed over
  // the target once it is whole on the disk.
  const QString failed = QStringLiteral("Ошибка сохранения триангуляции в файл \"%1\"").arg(AFileName);
  // The order matters. Until Commit the target keeps its old content, so an exception from the
  // stream or the hook costs nothing, and the leftover backup is removed only after the new
  // content has been written. Only ESaveFileError is reworded; other exceptions, such as an
  // ETrnException from the hook, pass through unchanged.
  try {
    TSaveFile f(AFileName);
    SaveToStream(f, tsmNormal);
    if (GSaveFault) GSaveFault(AFileName);
    QFile::remove(TrnBackupFileName(AFileName));
    f.Commit();
  } catch (const ESaveFileError& e) {
    throw ETrnException(QStringLiteral("%1\r(%2)").arg(failed, e.Message()));
  }
}

void TTriangulation::SaveAsToFile(const QString& AFileName) {
  SaveCopyTo(AFileName);
  // Compared before FFileName changes, since afterwards the two names would always be equal. For
  // an equal name there is nothing to clear, because SaveCopyTo would already have thrown on a
  // damaged document. If that call throws, both the name and the flag stay as they were.
  if (QFileInfo(AFileName) != QFileInfo(FFileName)) FDamaged = false;
  FFileName = AFileName;
}

void TTriangulation::Save() { SaveAsToFile(FFileName); }

// ---------------------------------------------------------------------------
// XML export

namespace {

// The tables are indexed by the numeric value of the enumerators, so their order must follow the
// enums. The schema in the document test repeats these texts and has to change with them.
const char* const kFormatTexts[] = {"Integer", "tfSingle", "tfDouble"};
const char* const kAreaKindTexts[] = {"Region", "Region_Z", "Region_Common_Z", "Boundary", "Boundary_Z",
                                      "Boundary_Common_Z", "Hole", "Hole_Z", "Hole_Common_Z", "Equal_Z"};
const char* const kNodeKindTexts[] = {"Normal", "Structure", "Boundary", "External", "Duplicate", "Cross", "Thickness"};
const char* const kTriangleKindTexts[] = {"Normal", "External", "Internal", "Equal_Z"};

// N is deduced from the array, so a table can grow without touching this. A value past the end is
// written as its number: index 4 in a table of four gives "4".
template <size_t N>
QString Text(const char* const (&Table)[N], size_t Index) {
  return Index < N ? QString::fromLatin1(Table[Index]) : QString::number(Index);
}

// Thin layer over the stream writer that fixes how values are spelled. Attributes have to follow
// Begin directly, before any child element, because QXmlStreamWriter can add them only while the
// start tag is still open. The writer is held by reference and must outlive this object.
class TXml {
 public:
  explicit TXml(QXmlStreamWriter& W) : FW(W) {}
  void Int(const char* Name, int64_t V) { FW.writeAttribute(QLatin1String(Name), QString::number(V)); }
  // Zero is expressed by leaving the attribute out, so a reader has to take a missing one as 0.
  void IntNZ(const char* Name, int64_t V) {
    if (V != 0) Int(Name, V);
  }
  // FloatToStrDot keeps the decimal point a "." under a comma locale, where 10.5 could otherwise
  // come out as "10,5".
  void Num(const char* Name, double V) { FW.writeAttribute(QLatin1String(Name), FloatToStrDot(V)); }
  void Yes(const char* Name, bool V) {
    if (V) FW.writeAttribute(QLatin1String(Name), QStringLiteral("Yes"));
  }
  void Str(const char* Name, const QString& V) { FW.writeAttribute(QLatin1String(Name), V); }
  void Begin(const char* Name) { FW.writeStartElement(QLatin1String(Name)); }
  void End() { FW.writeEndElement(); }
  void TextChild(const char* Name, const QString& V) { FW.writeTextElement(QLatin1String(Name), V); }
  void Point(double X, double Y) {
    Begin("Point");
    Num("X", X);
    Num("Y", Y);
    End();
  }
  void Point(const TDoublePoint3D& P) {
    Begin("Point");
    Num("X", P.X);
    Num("Y", P.Y);
    Num("Z", P.Z);
    End();
  }
  // Both flags are phrased so that an ordinary figure, visible and not selected, adds no
  // attributes.
  void Common(TFigure* F) {
    Yes("Selected", F->Selected());
    Yes("Hidden", !F->Visible());
  }

 private:
  QXmlStreamWriter& FW;
};

}  // namespace

void TTriangulation::ExportToXmlFile(const QString& AFileName, TTriangulationSaveMode SaveMode, bool AFormat,
                                     const TXmlExportCallback& Callback) {
  TSaveFile f(AFileName);
  QXmlStreamWriter w(&f);
  w.setAutoFormatting(AFormat);
  w.writeStartDocument(QStringLiteral("1.0"));
  ExportToXml(w, SaveMode, Callback);
  w.writeEndDocument();
  try {
    // The stream writer does not throw on a failed write, it only remembers it. Without this check
    // a truncated export would be committed over the target. Throwing inside the try gives this
    // case the same message as a failed commit.
    if (w.hasError()) throw ESaveFileError(f.errorString());
    f.Commit();
  } catch (const ESaveFileError& e) {
    throw ETrnException(QStringLiteral("Ошибка сохранения триангуляции в файл \"%1\": %2").arg(AFileName, e.Message()));
  }
}

// Writes the triangulation as one element tree in which figures refer to one another by list
// index. The indices are carried in the figures' tags, so an export overwrites the tags of the
// breaks, areas, flips, nodes, ribs and triangles it writes, and a caller must not keep values of
// its own there.
void TTriangulation::ExportToXml(QXmlStreamWriter& Writer, TTriangulationSaveMode SaveMode,
                                 const TXmlExportCallback& Callback) {
  EnsureDataLoaded();
  TXml x(Writer);
  // Called after a figure's own attributes and before its child elements, so the callback can
  // still add attributes. Moving a call below a Begin would attach them to the child instead.
  auto told = [&](TTrnFigure* F) {
    if (Callback) Callback(F, Writer);
  };
  const bool input = SaveMode != tsmModelOnly, model = SaveMode != tsmSourceOnly;
  x.Begin("Triangulation");
  x.Str("Version", QStringLiteral("7"));
  x.Str("Vendor", QStringLiteral("TavexSoft"));

  x.Begin("Common");
  x.TextChild("Data_Format", Text(kFormatTexts, FDataFormat));
  x.TextChild("Built", FBuilt ? QStringLiteral("Yes") : QStringLiteral("No"));
  x.TextChild("Default_Color", QString::number(FDefaultColor));
  const std::pair<const char*, int32_t> extents[] = {{"Min_X", FMinX}, {"Max_X", FMaxX}, {"Min_Y", FMinY},
                                                     {"Max_Y", FMaxY}, {"Min_Z", FMinZ}, {"Max_Z", FMaxZ}};
  for (const auto& [name, v] : extents) x.TextChild(name, QString::number(v));
  // In the integer format there is no conversion to describe, so the origins and scales are left
  // out together; the schema likewise accepts the whole group or none of it.
  if (FDataFormat != tfInteger) {
    const std::pair<const char*, int32_t> orgs[] = {
        {"Integer_Org_X", FIntOrgX}, {"Integer_Org_Y", FIntOrgY}, {"Integer_Org_Z", FIntOrgZ}};
    for (const auto& [name, v] : orgs) x.TextChild(name, QString::number(v));
    const std::pair<const char*, double> values[] = {
        {"Model_Org_X", FModelOrgX},           {"Model_Org_Y", FModelOrgY},
        {"Model_Org_Z", FModelOrgZ},           {"Model_Max_X", FModelMaxX},
        {"Model_Max_Y", FModelMaxY},           {"Model_Max_Z", FModelMaxZ},
        {"Model_Integer_Scale_X", FMIScaleX},  {"Model_Integer_Scale_Y", FMIScaleY},
        {"Model_Integer_Scale_Z", FMIScaleZ},  {"Integer_Model_Scale_X", FIMScaleX},
        {"Integer_Model_Scale_Y", FIMScaleY},  {"Integer_Model_Scale_Z", FIMScaleZ}};
    for (const auto& [name, v] : values) x.TextChild(name, FloatToStrDot(v));
  }
  x.End();

  if (input) {
    x.Begin("Source");
    x.Begin("Points");
    for (int32_t i = 0; i < FSources->Count(); ++i) {
      TTrnSource* s = FSources->GetItem(i);
      x.Begin("Point");
      x.IntNZ("Id", s->Id());
      x.Yes("Without_Z", s->WithoutZ());
      x.Common(s);
      x.Num("X", s->X());
      x.Num("Y", s->Y());
      x.Num("Z", s->Z());
      told(s);
      x.End();
    }
    x.End();
    x.Begin("Breaks");
    for (int32_t i = 0; i < FBreaks->Count(); ++i) {
      TTrnBreak* b = FBreaks->GetItem(i);
      // Ribs refer to breaks by this index later, in the model part.
      b->SetTag(i);
      x.Begin("Break");
      x.IntNZ("Id", b->Id());
      x.Common(b);
      x.Yes("Smooth", b->Smooth());
      x.Yes("WithoutZ", b->WithoutZ());
      x.Yes("CutTriangles", b->CutTriangles());
      const TModelRect r = b->GetBounds();
      x.Num("Min_X", r.Xmin);
      x.Num("Max_X", r.Xmax);
      x.Num("Min_Y", r.Ymin);
      x.Num("Max_Y", r.Ymax);
      told(b);
      x.Begin("Points");
      for (int32_t k = 0; k < b->PointCount(); ++k) x.Point(b->GetPoint3D(k));
      x.End();
      x.End();
    }
    x.End();
    x.Begin("Areas");
    for (int32_t i = 0; i < FAreas->Count(); ++i) {
      TTrnArea* a = FAreas->GetItem(i);
      a->SetTag(i);
      x.Begin("Area");
      x.IntNZ("Id", a->Id());
      x.Common(a);
      x.Yes("Smooth", a->Smooth());
      x.Yes("Cut_Triangles", a->CutTriangles());
      x.Yes("No_Isolines", a->NoIsolines());
      x.Str("Kind", Text(kAreaKindTexts, a->Kind()));
      x.Int("Color", a->Color());
      x.Num("Common_Z", a->CommonZ());
      told(a);
      // The bounds take "." like every other number, whatever the locale.
      const TModelRect r = a->GetBounds();
      x.Begin("Bounds");
      x.Num("Min_X", r.Xmin);
      x.Num("Max_X", r.Xmax);
      x.Num("Min_Y", r.Ymin);
      x.Num("Max_Y", r.Ymax);
      x.End();
      x.Begin("Parts");
      for (int32_t p = 0; p < a->PartNumber(); ++p) {
        x.Begin("Contour");
        for (int32_t k = 0; k < a->GetPartPointCount(p); ++k) x.Point(a->GetPoint3D(p, k));
        x.End();
      }
      x.End();
      x.End();
    }
    x.End();
    x.Begin("Flips");
    for (int32_t i = 0; i < FFlips->Count(); ++i) {
      TTrnFlip* f = FFlips->GetItem(i);
      f->SetTag(i);
      x.Begin("Flip");
      x.Common(f);
      // The first flip has index 0 and therefore no Tag attribute; the second gets Tag="1".
      x.IntNZ("Tag", i);
      x.Yes("Applied", f->Applied());
      told(f);
      x.Begin("Quadrangle");
      for (const TModelPoint& c : f->Quadrangle()) x.Point(c.X, c.Y);
      x.End();
      x.End();
    }
    x.End();
    x.Begin("Modifiers");
    for (int32_t i = 0; i < FModifiers->Count(); ++i) {
      TTrnModifier* m = FModifiers->GetItem(i);
      x.Begin("Modifier");
      x.Common(m);
      x.IntNZ("Tag", m->Tag());
      if (m->Color() != clNone) x.Int("Color", m->Color());
      told(m);
      x.Begin("Points");
      for (int32_t k = 0; k < m->PointCount(); ++k) x.Point(m->GetPoint(k).X, m->GetPoint(k).Y);
      x.End();
      x.End();
    }
    x.End();
    x.End();
  }

  if (model) {
    // Nodes and triangles are numbered before any of them is written, because both can point
    // forward: node 0 may name node 7 as its duplicate, and triangle 0 may have triangle 5 as a
    // neighbour. Numbering inside the loops would write stale tags.
    for (int32_t i = 0; i < FNodes->Count(); ++i) FNodes->GetItem(i)->SetTag(i);
    for (int32_t i = 0; i < FTriangles->Count(); ++i) FTriangles->GetItem(i)->SetTag(i);
    x.Begin("Model");
    x.Begin("Nodes");
    for (int32_t i = 0; i < FNodes->Count(); ++i) {
      TTrnNode* n = FNodes->GetItem(i);
      x.Begin("Node");
      x.Int("Index", i);
      x.IntNZ("Id", n->FId);
      x.Int("X", n->FX);
      x.Int("Y", n->FY);
      x.Int("Z", n->FZ);
      x.Common(n);
      x.Str("Kind", Text(kNodeKindTexts, n->FKind));
      x.IntNZ("ZError", n->FZError);
      if (n->FDuplicate) x.Int("Duplicate", n->FDuplicate->Tag());
      told(n);
      x.End();
    }
    x.End();
    x.Begin("Ribs");
    for (int32_t i = 0; i < FRibs->Count(); ++i) {
      TTrnRib* r = FRibs->GetItem(i);
      // Ribs can be numbered as they go, since only the triangles, written after all the ribs,
      // refer to them.
      r->SetTag(i);
      x.Begin("Rib");
      x.Int("From_Node", r->P[0] ? r->P[0]->Tag() : -1);
      x.Int("To_Node", r->P[1] ? r->P[1]->Tag() : -1);
      x.Common(r);
      x.Yes("Smooth", r->Smooth());
      x.Yes("Cutted", r->Cutted());
      told(r);
      // Limited to the mode that also writes the sources: without them the indices would point to
      // nothing, and the tags of breaks and areas would not have been set by this export.
      if (SaveMode == tsmNormal && r->FStructs) {
        // One pass per kind, so that mixed entries come out grouped, breaks first and areas
        // second, as the schema requires.
        for (uint8_t kind : {uint8_t(2), uint8_t(3)}) {
          bool open = false;
          for (TTrnFigure* s : *r->FStructs) {
            if (!s || s->GetElementKind() != kind) continue;
            // The group element is started at the first match, so a rib with no entry of this kind
            // writes no empty group.
            if (!open) x.Begin(kind == 2 ? "Breaks" : "Areas");
            open = true;
            x.Begin(kind == 2 ? "Break" : "Area");
            x.Int("Index", s->Tag());
            x.End();
          }
          if (open) x.End();
        }
      }
      x.End();
    }
    x.End();
    x.Begin("Triangles");
    for (int32_t i = 0; i < FTriangles->Count(); ++i) {
      TTrnTriangle* t = FTriangles->GetItem(i);
      x.Begin("Triangle");
      if (t->FColor != clNone) x.Int("Color", t->FColor);
      x.Common(t);
      x.Str("Kind", Text(kTriangleKindTexts, t->Kind()));
      x.Yes("NoIsolines", t->NoIsolines());
      told(t);
      x.Begin("Nodes");
      for (int k = 0; k < 3; ++k) {
        x.Begin("Node");
        x.Int("Number", k);
        x.Int("Node_Index", t->P[size_t(k)] ? t->P[size_t(k)]->Tag() : -1);
        x.End();
      }
      x.End();
      // Number keeps the slot, so gaps survive: with only slots 0 and 2 filled, two entries
      // numbered 0 and 2 are written. Neighbours below work the same way, whereas a missing node
      // above is written as −1.
      if (t->R[0] || t->R[1] || t->R[2]) {
        x.Begin("Ribs");
        for (int k = 0; k < 3; ++k)
          if (TTrnRib* r = t->R[size_t(k)]) {
            x.Begin("Rib");
            x.Int("Number", k);
            x.Int("Rib_Index", r->Tag());
            x.End();
          }
        x.End();
      }
      if (t->T[0] || t->T[1] || t->T[2]) {
        x.Begin("Triangles");
        for (int k = 0; k < 3; ++k)
          if (TTrnTriangle* n = t->T[size_t(k)]) {
            x.Begin("Triangle");
            x.Int("Number", k);
            x.Int("Triangle_Index", n->Tag());
            x.End();
          }
        x.End();
      }
      if (input && t->AreaCount() > 0) {
        x.Begin("Areas");
        for (int32_t k = 0; k < t->AreaCount(); ++k) {
          x.Begin("Area");
          x.Int("Index", t->GetArea(k)->Tag());
          x.End();
        }
        x.End();
      }
      x.End();
    }
    x.End();
    x.Begin("Triangle_Cache");
    x.Int("Size", FCacheSize);
    for (size_t c = 0; c < FCache.size(); ++c) {
      // Empty cells are skipped, and the size is tested before the divisions below can use it.
      if (!FCache[c] || FCacheSize <= 0) continue;
      x.Begin("Cell");
      // The index splits into quotient and remainder: with a size of 4, cell 6 becomes Index_X 1
      // and Index_Y 2.
      x.Int("Index_X", int64_t(c) / FCacheSize);
      x.Int("Index_Y", int64_t(c) % FCacheSize);
      x.Int("Triangle", FCache[c]->Tag());
      x.End();
    }
    x.End();
    x.End();
  }
  x.End();
}

}  // namespace tavex
