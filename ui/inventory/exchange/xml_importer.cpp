#include "ui/inventory/exchange/xml_importer.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <vector>

#include "core/log/log.h"
#include "db/types/object_kinds.h"
#include "db/types/stored_kinds.h"
#include "db/types/type_codes.h"
#include "db/types/type_library.h"
#include "objects/model/object_services.h"
#include "objects/model/power_object.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "objects/works/work_statements.h"
#include "db/services/references.h"
#include "platform/automation/guid.h"
#include "platform/data/errors.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_info_system.h"
#include "ui/inventory/exchange/document/exchange_document.h"
#include "ui/inventory/exchange/exchange_dictionaries.h"
#include "ui/inventory/exchange/exchange_elements.h"
#include "ui/inventory/exchange/exchange_progress.h"
#include "ui/inventory/exchange/import_entries.h"

namespace tavex::xml_exchange {

namespace {

// Whether E is the server refusing a second object of one GUID: another
// user's import stored the file's objects after this one's plan took them
// for new ones.
bool IsGuidTaken(const std::exception& E) {
  const auto* ado = dynamic_cast<const EADOException*>(&E);
  return ado && ado->Error().SQLState == QLatin1String("23505") &&
         ado->Error().Description.contains(QStringLiteral("объект_guid_уникален"), Qt::CaseInsensitive);
}

// What the file cannot carry at all, by kind, named to the user at the end
// of an import of such objects.
struct TNotCarried {
  PowerObjectTypesConstants TypeID;
  const char16_t* Kind;
  const char16_t* What;
};
constexpr TNotCarried kNotCarried[] = {
    // The structure has no text form: a generic property of it is written empty.
    {potPowerConstruction, u"строительные сооружения",
     u"строительная часть (число этажей, высота, высотная отметка, длина, ширина, примечание)"},
};

}  // namespace

class TImporter::TImpl {
 public:
  // Position: where the progress stands when the objects' writing begins.
  TImpl(IPowerInfoSystem* Info, IPowerObject* Current, TProgressScope& Progress,
        const TExchangeDictionaries& References, const TDictionaryEntries& Dictionaries, int Position)
      : FInfo(Info),
        FCurrent(Current),
        FProgress(Progress),
        FReferences(References),
        FDictionaries(Dictionaries),
        FPosition(Position) {}

  // How many objects the import wrote (each once, however often stored).
  int Written() const { return int(FWritten.size()); }

  // Every question of the import, asked before its transaction: the walk
  // of Run deciding each element as Run will, writing nothing. Objects the
  // walk would create or update count as found for the elements after
  // them. False when the user cancelled.
  bool Plan(const TExchangeDocument& Document) {
    FPlanning = true;
    try {
      for (const auto& element : Document.Objects) {
        CheckBreak();
        PlanElement(*element, true);
      }
    } catch (const TImportCancelled&) {
      FPlanning = false;
      return false;
    } catch (...) {
      FPlanning = false;
      throw;
    }
    FPlanning = false;
    FPlanned.clear();
    return true;
  }

  // False when the import was cancelled. After Plan, the answers given
  // there are taken again, and nothing is asked while the rows are held.
  bool Run(const TExchangeDocument& Document) {
    FHereByGuid.clear();
    FRefusedTargets.clear();
    try {
      for (const auto& element : Document.Objects) Index(*element);
      for (const auto& element : Document.Objects) {
        CheckBreak();
        Announce(*element);
        FAsking = element.get();
        ComPtr<IPowerObject> object = DecideTopLevel(*element);
        if (!object)
          LogSkipped(*element);
        else
          ReadPowerObject(*element, object.get());
      }
      // The links to objects stored after theirs: every object of the file
      // is here now.
      // Each object is read again: saves of its owner since may have
      // written its row (its number among its siblings).
      for (TDeferred& d : FDeferred) {
        CheckBreak();
        const ComPtr<IPowerObject> object = FInfo->ObjectByGUID(d.Element->GUID);
        if (!object) continue;
        for (const TExchangeEntry* entry : d.Entries) SetLink(*d.Element, object.get(), *entry, false);
        Store(object.get(), *d.Element);
      }
      FDeferred.clear();
    } catch (const TImportCancelled&) {
      return false;
    }
    return true;
  }

  // The links not written because their objects are neither in the file
  // nor in this database, one line each.
  const QStringList& Unlinked() const { return FUnlinked; }
  // The links not written because the file names an object of a kind the
  // link does not take.
  const QStringList& OtherKind() const { return FOtherKind; }
  // The kinds of the file's objects with values the file cannot carry.
  QStringList NotCarried() const { return FNotCarried.values(); }

 private:
  void PlanElement(const TExchangeObject& E, bool TopLevel) {
    FAsking = &E;
    const ComPtr<IPowerObject> object = TopLevel ? DecideTopLevel(E) : DecideNested(E);
    if (!object) return;
    // A new one is named in the questions of what it holds as the file names it.
    if (object->Id() < 1) object->SetName(E.Name);
    FPlanned.insert(E.GUID, object);
    for (const TExchangeEntry& entry : E.Entries)
      if (entry.Object) PlanElement(*entry.Object, false);
  }

  void CheckBreak() {
    if (FProgress.Broken()) throw TImportCancelled();
  }

  void Announce(const TExchangeObject& E) {
    for (const TNotCarried& n : kNotCarried)
      if (n.TypeID == E.TypeID)
        FNotCarried.insert(ObjectKindNumber(E.TypeID),
                           QStringLiteral("- %1: %2").arg(QString::fromUtf16(n.Kind), QString::fromUtf16(n.What)));
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(" \"") + E.Name + QStringLiteral("\"..."), lpMain);
    FProgress.Step(++FPosition, E.GUID + QStringLiteral(", ") + E.Name);
  }

  static void LogSkipped(const TExchangeObject& E) {
    const QString why = E.TypeID == potUnknown ? QStringLiteral(": ") + UnknownObjectKindText(E.TypeNumber) : QString();
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(" \"") + E.Name + QStringLiteral("\" - skipped") + why,
               lpMain);
  }

  // A question about the element being decided: asked while planning, its
  // answer kept by the element's GUID; taken again in the same order when
  // the import writes. (Only when the database changed between the two so
  // that the walk asks more is the question put again.)
  int Ask(const QString& Text, ui::TMsgDlgButtons Buttons) {
    const QString key = FAsking ? FAsking->GUID : QString();
    if (FPlanning) {
      const int answer = FProgress.Ask(Text, Buttons);
      FAnswers[key] << answer;
      return answer;
    }
    QList<int>& given = FAnswers[key];
    if (!given.isEmpty()) return given.takeFirst();
    LogMessage(ImportLogPrefix() + key + QStringLiteral(": вопрос, не заданный до записи: ") + Text, lpMain);
    return FProgress.Ask(Text, Buttons);
  }

  static QString Described(const TExchangeObject& E) {
    return QStringLiteral("Объект \"") + E.Name + QStringLiteral("\" уже описан в системе.\"\n");
  }

  // The name of the existing object's owner in the system.
  static QString OwnerNameOf(IPowerObject* Existing) {
    const ComPtr<IPowerObject> owner = Existing->OwnerObject();
    return owner ? owner->Name() : QStringLiteral("<нет>");
  }

  static QString ChooseOwnerTail() {
    return QStringLiteral(
        "Нажмите \"Да\", чтобы установить нового владельца, \"Нет\" - оставить прежнего, \n"
        "\"Отмена - не обновлять информацию по объекту вообще.\"");
  }
  static QString ChooseNoOwnerTail() {
    return QStringLiteral(
        "Нажмите \"Да\", чтобы выбрать нового владельца, \"Нет\" - оставить прежнего, \n"
        "\"Отмена - не обновлять информацию по объекту вообще.\"");
  }
  static QString NewWithoutOwner(const TExchangeObject& E) {
    return QStringLiteral("Новый объект \"") + E.Name +
           QStringLiteral(
               "\" еще не описан в системе.\n"
               "По новым сведениям он относится к неизвестному объекту.\n"
               "Нажмите \"Да\", чтобы создать объект без владельца, \"Нет\" - не импортировать объект, \n"
               "\"Отмена\" - прекратить процедуру импорта.");
  }

  ComPtr<IPowerObject> Lookup(const QString& GUID) {
    if (GUID == QStringView(kNullGUIDText)) return {};
    if (FPlanning)
      if (const auto planned = FPlanned.constFind(GUID); planned != FPlanned.constEnd()) return *planned;
    return FInfo->ObjectByGUID(GUID);
  }

  // The existing object, or null when its type differs from the element's:
  // such an element is skipped whatever the user would answer, so nothing
  // is asked.
  static bool SameType(IPowerObject* Existing, const TExchangeObject& E) {
    return Existing->ObjectTypeID() == E.TypeID;
  }

  // A new object of the element's type; null (the element skipped) when no
  // kind has the element's number or the kind has no class.
  ComPtr<IPowerObject> NewObject(const TExchangeObject& E) {
    if (E.TypeID == potUnknown) return {};
    return FInfo->AddObject(ObjectKindNumber(E.TypeID));
  }

  ComPtr<IPowerObject> DecideTopLevel(const TExchangeObject& E) {
    const ComPtr<IPowerObject> existing = Lookup(E.GUID);
    const ComPtr<IPowerObject> owner = Lookup(E.OwnerGUID);
    if (existing) {
      if (!SameType(existing.get(), E)) return {};
      const int32_t existingOwner = existing->OwnerID();
      if (FCurrent) {
        if (existingOwner == FCurrent->Id()) {
          const int answer = Ask(Described(E) + QStringLiteral("Он относится к объекту \"") + FCurrent->Name() +
                                     QStringLiteral("\".\nОбновить информацию по объекту?"),
                                 ui::mbYesNo);
          return answer == ui::mrYes ? existing : ComPtr<IPowerObject>();
        }
        if (owner) {
          const int answer =
              Ask(Described(E) + QStringLiteral("Вы пытаетесь импортировать его в объект \"") + FCurrent->Name() +
                      QStringLiteral("\",\nв то время как в системе он относится к \"") + OwnerNameOf(existing.get()) +
                      QStringLiteral("\".\n") + ChooseOwnerTail(),
                  ui::mbYesNoCancel);
          if (answer == ui::mrYes) existing->SetOwnerID(FCurrent->Id());
          return answer == ui::mrYes || answer == ui::mrNo ? existing : ComPtr<IPowerObject>();
        }
        const int answer = Ask(Described(E) +
                                   QStringLiteral(
                                       "По новым сведениям он относится к неизвестному объекту.\n"
                                       "Нажмите \"OK\", чтобы импортировать его в текущий выбранный объект, \n"
                                       "\"Отмена - не обновлять информацию по объекту вообще.\""),
                               ui::mbOKCancel);
        if (answer != ui::mrOk) return {};
        existing->SetOwnerID(FCurrent->Id());
        return existing;
      }
      if (owner) {
        if (owner->Id() == existingOwner) {
          const int answer = Ask(Described(E) + QStringLiteral("Он относится к объекту \"") + owner->Name() +
                                     QStringLiteral("\".\nОбновить информацию по объекту?"),
                                 ui::mbYesNo);
          return answer == ui::mrYes ? existing : ComPtr<IPowerObject>();
        }
        return AskOtherOwner(E, existing, owner);
      }
      return AskUnknownOwner(E, existing, false);
    }
    ComPtr<IPowerObject> object = NewObject(E);
    if (!object) return {};
    if (FCurrent) {
      int32_t ownerID = FCurrent->Id();
      if (owner && owner->Id() != FCurrent->Id()) {
        const int answer =
            Ask(QStringLiteral("Для нового объекта \"") + E.Name + QStringLiteral("\" уже существует объект-владелец \"") +
                    owner->Name() + QStringLiteral("\",\nне совпадающий с текущим выбранным в дереве объектом \"") +
                    FCurrent->Name() +
                    QStringLiteral(
                        "\".\nПоменять владельца импортируемого объекта?\n"
                        "Нажмите \"Да\", чтобы импортировать в текущий объект, \"Нет\" - импортировать в старого "
                        "владельца, \n\"Отмена\" - прекратить процедуру импорта."),
                ui::mbYesNoCancel);
        if (answer != ui::mrYes && answer != ui::mrNo) throw TImportCancelled();
        if (answer == ui::mrNo) ownerID = owner->Id();
      }
      object->SetOwnerID(ownerID);
      return object;
    }
    if (owner) {
      object->SetOwnerID(owner->Id());
      return object;
    }
    if (E.OwnerGUID == QStringView(kNullGUIDText)) {
      object->SetOwnerID(-1);
      return object;
    }
    return AskNewWithoutOwner(E, object);
  }

  // QA and Q4: the document names another owner than the system has.
  ComPtr<IPowerObject> AskOtherOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Existing,
                                     const ComPtr<IPowerObject>& Owner) {
    const int answer = Ask(Described(E) + QStringLiteral("По новым сведениям он относится к объекту \"") +
                               Owner->Name() + QStringLiteral("\",\nв то время как в системе он относится к \"") +
                               OwnerNameOf(Existing.get()) + QStringLiteral("\".\n") + ChooseOwnerTail(),
                           ui::mbYesNoCancel);
    if (answer == ui::mrYes) Existing->SetOwnerID(Owner->Id());
    return answer == ui::mrYes || answer == ui::mrNo ? Existing : ComPtr<IPowerObject>();
  }

  // Q5 and QB: the document's owner is not in the system.
  ComPtr<IPowerObject> AskUnknownOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Existing, bool Nested) {
    const QString text =
        Nested ? Described(E) + QStringLiteral("По новым сведениям он относится к неизвестному объекту,\n") +
                     QStringLiteral("в то время как в системе он относится к \"") + OwnerNameOf(Existing.get()) +
                     QStringLiteral("\".\n") + ChooseNoOwnerTail()
               : Described(E) + QStringLiteral("По новым сведениям он относится к неизвестному объекту.\n") +
                     ChooseNoOwnerTail();
    const int answer = Ask(text, ui::mbYesNoCancel);
    if (answer == ui::mrYes) Existing->SetOwnerID(-1);
    return answer == ui::mrYes || answer == ui::mrNo ? Existing : ComPtr<IPowerObject>();
  }

  // Q7 and QC: a new object whose owner is not in the system.
  ComPtr<IPowerObject> AskNewWithoutOwner(const TExchangeObject& E, const ComPtr<IPowerObject>& Object) {
    const int answer = Ask(NewWithoutOwner(E), ui::mbYesNoCancel);
    if (answer == ui::mrYes) {
      Object->SetOwnerID(-1);
      return Object;
    }
    if (answer == ui::mrNo) return {};
    throw TImportCancelled();
  }

  ComPtr<IPowerObject> DecideNested(const TExchangeObject& E) {
    const ComPtr<IPowerObject> existing = Lookup(E.GUID);
    const ComPtr<IPowerObject> owner = Lookup(E.OwnerGUID);
    if (existing) {
      if (!SameType(existing.get(), E)) return {};
      if (!owner) return AskUnknownOwner(E, existing, true);
      if (owner->Id() == existing->OwnerID()) return existing;
      return AskOtherOwner(E, existing, owner);
    }
    ComPtr<IPowerObject> object = NewObject(E);
    if (!object) return {};
    if (owner) {
      object->SetOwnerID(owner->Id());
      return object;
    }
    return AskNewWithoutOwner(E, object);
  }

  // Stores the object under the element's GUID: before each nested element,
  // so that the nested objects find their owner by it, and at the end.
  void Store(IPowerObject* Object, const TExchangeObject& E) {
    // What the links looked up here stands until something is written.
    FHereByGuid.clear();
    FRefusedTargets.clear();
    try {
      Object->Post();
      FWritten.insert(E.GUID);
      FStored.insert(E.GUID, Object->Id());
      FKindOfId.insert(Object->Id(), Object->ObjectTypeID());
      // The object's key in the database the file came from, for the links
      // of the objects after it.
      for (const TExchangeEntry& entry : E.Entries)
        if (!entry.Object && entry.Name == QStringLiteral("Код")) {
          bool ok = false;
          const int32_t key = entry.Value.trimmed().toInt(&ok);
          if (ok && key > 0) FKeys.insert(key, Object->Id());
        }
      // The file's GUID: another user's import of the same objects, stored
      // after this one's plan, is refused here by the key of GUIDs.
      SetObjectGUID(Object, E.GUID);
    } catch (const EForeignKeyRefusal& e) {
      // A dictionary entry the check above does not know of: the server's
      // words go to the log, the user is told what it means.
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + e.Error().Description, lpMain);
      const TForeignKeyRefusal refusal = ParseForeignKeyRefusal(e.Error());
      throw EXmlExchangeError(QStringLiteral("объект \"%1\" ссылается на отсутствующую в этой базе данных запись "
                                             "(%2; подробности в журнале). Ни один объект не импортирован.")
                                  .arg(E.Name,
                                       refusal.RefTable.isEmpty() ? QStringLiteral("справочника")
                                                                  : ForeignKeyTargetText(refusal)));
    } catch (const std::exception& e) {
      if (!IsGuidTaken(e)) throw;
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + QString::fromUtf8(e.what()), lpMain);
      throw EXmlExchangeError(QStringLiteral("объекты этого файла только что импортировал другой пользователь (объект "
                                             "\"%1\" уже есть в базе данных). Ни один объект не импортирован; "
                                             "импортируйте файл ещё раз: повторный импорт обновит эти объекты.")
                                  .arg(E.Name));
    }
  }

  // The element names of the object's properties, each with the indexes of
  // the properties that bear it, in order: a kind may reuse a base name (a
  // support's second line name is "Наименование" too), and the n-th element
  // of a name is the n-th property of that name, as the export wrote them.
  static QHash<QString, QList<int32_t>> PropertyIndexes(IPowerObject* Object) {
    QHash<QString, QList<int32_t>> indexes;
    for (int32_t i = 0, n = Object->PropertyCount(); i < n; ++i)
      indexes[QString(Object->PropertyNames(i)).replace(u' ', u'_')] << i;
    return indexes;
  }

  // The element's text as the value the property takes. Texts go as they
  // stand (the setters read "12,5" and "12.5", "05.03.2024", "true"); an ISO
  // date becomes a date where the property holds one.
  static TVariant PropertyValue(IPowerObject* Object, const TVariant& Property, const QString& Text) {
    if (Text.isEmpty()) return TVariant();
    double days = 0;
    if (ParseIsoDate(Text, days) && Object->Properties(Property).VarType() == varDate)
      return TVariant::Date(days);
    return TVariant(Text);
  }

  // The dictionary of the kind's models; empty for a kind without one.
  static QString ModelDictionary(PowerObjectTypesConstants TypeID) {
    const TObjectKind* kind = FindObjectKind(TypeID);
    return kind && kind->Dictionary ? QString::fromUtf8(kind->Dictionary) : QString();
  }

  void ReadPowerObject(const TExchangeObject& E, IPowerObject* Object) {
    QHash<QString, QList<int32_t>> indexes;
    QHash<QString, int> seen;
    auto set = [&](const TExchangeEntry& entry) {
      if (indexes.isEmpty()) indexes = PropertyIndexes(Object);
      const QList<int32_t> named = indexes.value(entry.Name);
      const int occurrence = seen[entry.Name]++;
      if (const TExtraValue* extra = occurrence == 0 && named.isEmpty() ? FindExtraValue(Object, entry.Name) : nullptr) {
        extra->Set(Object, FDictionaries.Value(E, entry.Name, entry.Value));
        return;
      }
      // A name the object does not know goes as it stands: the object ignores it.
      const TVariant property = occurrence < named.size() ? TVariant(named[occurrence]) : TVariant(entry.Name);
      Object->SetProperties(property, PropertyValue(Object, property, FDictionaries.Value(E, entry.Name, entry.Value)));
    };
    // A dictionary entry brings its figures with it (a transformer's model
    // its losses and power, and it clears the tapping scheme; a support's
    // kind its height): the kind's model is taken first, then the other
    // entries, then the file's own figures, so that these stay as written.
    const QString model = ModelDictionary(E.TypeID);
    QSet<const TExchangeEntry*> early;
    for (const bool models : {true, false})
      for (const TExchangeEntry& entry : E.Entries) {
        if (entry.Object || FindExchangeItemList(entry.Name)) continue;
        const TExchangeDictionaryReference* ref = FReferences.Find(E.TypeID, entry.Name);
        if (!ref || early.contains(&entry)) continue;
        if ((!model.isEmpty() && ref->DictionaryTable.compare(model, Qt::CaseInsensitive) == 0) != models) continue;
        early.insert(&entry);
        set(entry);
      }
    for (const TExchangeEntry& entry : E.Entries) {
      if (early.contains(&entry)) continue;
      if (entry.Object) {
        Store(Object, E);
        const TExchangeObject& child = *entry.Object;
        CheckBreak();
        Announce(child);
        FAsking = &child;
        const ComPtr<IPowerObject> object = DecideNested(child);
        if (!object)
          LogSkipped(child);
        else
          ReadPowerObject(child, object.get());
        continue;
      }
      // Owner ids differ between databases: the owner comes from "OwnerGUID".
      if (entry.Name == QStringLiteral("Код_владельца")) continue;
      // A dictionary entry's description served to find its key here.
      if (FReferences.IsDescriptionElement(E.TypeID, entry.Name)) continue;
      // A link's target: the GUID beside its key served to find it.
      if (IsLinkGuidElement(entry.Name)) continue;
      if (FindLinkElement(entry.Name)) {
        if (!SetLink(E, Object, entry, true)) Defer(E, entry);
        continue;
      }
      set(entry);
    }
    Store(Object, E);
    LogMessage(ImportLogPrefix() + Object->GUID() + QStringLiteral(" \"") + Object->Name() + QStringLiteral("\" - OK"),
               lpMain);
  }

  // The objects of the file by GUID, and their keys in the database the
  // file came from: a link to one of them waits until it is stored.
  void Index(const TExchangeObject& E) {
    FFileObjects.insert(E.GUID, E.Name);
    FFileTypes.insert(CanonicalGUIDText(E.GUID), E.TypeID);
    for (const TExchangeEntry& entry : E.Entries) {
      if (entry.Object) {
        Index(*entry.Object);
        continue;
      }
      if (entry.Name != QStringLiteral("Код")) continue;
      bool ok = false;
      const int32_t key = entry.Value.trimmed().toInt(&ok);
      if (ok && key > 0) FFileKeys.insert(key, E.GUID);
    }
  }

  enum class TFound { Here, Later, Nowhere };

  // The object of a GUID here: stored by this import or in the database
  // already; Later for one of the file not stored yet. Once every object is
  // read (not First), one of the file the import left as it was (the user
  // kept it, or its owner, as it is here) is found here all the same, when
  // it is of the file's kind.
  TFound FindGuid(const QString& GUID, int32_t& Id, bool First) {
    Id = 0;
    const QString guid = CanonicalGUIDText(GUID);
    if (guid.isEmpty() || guid == QStringView(kNullGUIDText)) return TFound::Here;
    if (const auto it = FStored.constFind(guid); it != FStored.constEnd()) {
      Id = *it;
      return TFound::Here;
    }
    const auto inFile = FFileTypes.constFind(guid);
    if (inFile != FFileTypes.constEnd() && First) return TFound::Later;
    // One query a GUID, however many links name it (a list of thousands).
    auto here = FHereByGuid.constFind(guid);
    if (here == FHereByGuid.constEnd()) {
      const ComPtr<IPowerObject> o = FInfo->ObjectByGUID(guid);
      here = FHereByGuid.insert(guid, o ? qMakePair(o->Id(), o->ObjectTypeID()) : qMakePair(0, potUnknown));
    }
    if (here->first > 0 && (inFile == FFileTypes.constEnd() || here->second == *inFile)) {
      Id = here->first;
      FKindOfId.insert(Id, here->second);
      return TFound::Here;
    }
    return inFile != FFileTypes.constEnd() ? TFound::Later : TFound::Nowhere;
  }

  static QString EntryText(const TExchangeObject& E, const QString& Name) {
    for (const TExchangeEntry& e : E.Entries)
      if (!e.Object && e.Name == Name) return e.Value;
    return QString();
  }

  // Sets a link to its target here. First (the object being read): false,
  // and nothing set, when the target is an object of the file not stored
  // yet. Else a link whose target is nowhere is left empty (or, a GUID, as
  // the object takes it) and named to the user.
  bool SetLink(const TExchangeObject& E, IPowerObject* Object, const TExchangeEntry& Entry, bool First) {
    const TLinkElement& link = *FindLinkElement(Entry.Name);
    QStringList nowhere;
    QString value = Entry.Value;
    if (link.Form == TLinkForm::Key) {
      value = QStringLiteral("0");
      bool ok = false;
      const int32_t key = Entry.Value.trimmed().toInt(&ok);
      if (ok && key > 0) {
        const QString guid = EntryText(E, link.GuidElement ? QString::fromUtf16(link.GuidElement)
                                                           : LinkGuidElement(Entry.Name));
        int32_t id = 0;
        TFound found = TFound::Nowhere;
        if (!CanonicalGUIDText(guid).isEmpty() && guid != QStringView(kNullGUIDText)) {
          found = FindGuid(guid, id, First);
        } else if (const auto k = FKeys.constFind(key); k != FKeys.constEnd()) {
          id = *k;
          found = TFound::Here;
        } else if (const auto f = FFileKeys.constFind(key); f != FFileKeys.constEnd()) {
          found = First ? TFound::Later : FindGuid(*f, id, false);
        }
        if (found == TFound::Later && First) return false;
        if (found == TFound::Here && id > 0) {
          // A target of another kind is named; the link stays empty.
          if (TakesTarget(link, id, E, Object)) value = QString::number(id);
        } else {
          nowhere << (CanonicalGUIDText(guid).isEmpty() ? QStringLiteral("код %1 в базе данных, из которой выгружен файл")
                                                               .arg(key)
                                                        : FFileObjects.contains(CanonicalGUIDText(guid))
                                                              ? QStringLiteral("\"%1\", не импортирован")
                                                                    .arg(FFileObjects.value(CanonicalGUIDText(guid)))
                                                              : guid);
        }
      }
    } else {
      // The text's fields, a GUID of a target of another kind replaced by
      // none (a list keeps its places: a switch's is its time stage).
      QStringList fields;
      if (link.Form == TLinkForm::Guid)
        fields << Entry.Value;
      else
        fields = Entry.Value.split(u'\t');
      bool refused = false;
      for (QString& field : fields) {
        const QString guid = link.Form == TLinkForm::Guid ? field : field.trimmed();
        if (link.Form == TLinkForm::GuidList && CanonicalGUIDText(guid).isEmpty()) continue;
        int32_t id = 0;
        const TFound found = FindGuid(guid, id, First);
        if (found == TFound::Later && First) return false;
        if (found == TFound::Here && id > 0 && !TakesTarget(link, id, E, Object)) {
          field = QString::fromUtf16(kNullGUIDText);
          refused = true;
        } else if (found != TFound::Here) {
          nowhere << (FFileObjects.contains(CanonicalGUIDText(guid))
                          ? QStringLiteral("\"%1\", не импортирован").arg(FFileObjects.value(CanonicalGUIDText(guid)))
                          : guid);
        }
      }
      if (refused) value = fields.join(u'\t');
    }
    for (const QString& target : nowhere) {
      const QString line = QStringLiteral("- %1 \"%2\": %3 (%4)")
                               .arg(Object->ObjectTypeString(), E.Name, QString::fromUtf16(link.Caption), target);
      LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + Entry.Name +
                     QStringLiteral(" - объекта нет ни в файле, ни в базе данных, связь не записана: ") + target,
                 lpMain);
      if (!FUnlinkedLines.contains(line)) {
        FUnlinkedLines.insert(line);
        FUnlinked << line;
      }
    }
    SetLinkValue(Object, Entry.Name, value);
    return true;
  }

  // Whether the link takes the object of id Id here; one it does not take
  // is named to the user (once per object and link).
  bool TakesTarget(const TLinkElement& Link, int32_t Id, const TExchangeObject& E, IPowerObject* Object) {
    auto kind = FKindOfId.constFind(Id);
    ComPtr<IPowerObject> target;
    if (kind == FKindOfId.constEnd()) {
      target = FInfo->ObjectByID(Id);
      kind = FKindOfId.insert(Id, target ? target->ObjectTypeID() : potUnknown);
    }
    if (Link.Takes(*kind)) return true;
    auto refused = FRefusedTargets.constFind(Id);
    if (refused == FRefusedTargets.constEnd()) {
      if (!target) target = FInfo->ObjectByID(Id);
      refused = FRefusedTargets.insert(
          Id, target ? qMakePair(target->Name(), target->ObjectTypeString()) : qMakePair(QString::number(Id), QString()));
    }
    const QString& name = refused->first;
    const QString& type = refused->second;
    const QString line = QStringLiteral("- %1 \"%2\": %3 ссылается на \"%4\" - объект другого типа (%5)")
                             .arg(Object->ObjectTypeString(), E.Name, QString::fromUtf16(Link.Caption), name, type);
    LogMessage(ImportLogPrefix() + E.GUID + QStringLiteral(": ") + QString::fromUtf16(Link.Name) +
                   QStringLiteral(" - объект другого типа, связь не записана: ") + name,
               lpMain);
    if (!FOtherKindLines.contains(line)) {
      FOtherKindLines.insert(line);
      FOtherKind << line;
    }
    return false;
  }

  // A rope's supports are kept through its interface: its generic
  // properties of them are read-only.
  static void SetLinkValue(IPowerObject* Object, const QString& Name, const QString& Value) {
    if (const ComPtr<IPowerRope> rope = ComPtr<IPowerObject>(Object).As<IPowerRope>()) {
      if (Name == QStringLiteral("Код_опоры_1")) return rope->SetSupport1ID(Value.toInt());
      if (Name == QStringLiteral("Код_опоры_2")) return rope->SetSupport2ID(Value.toInt());
    }
    const int32_t index = GetPropertyIndex(Object, TVariant(Name));
    Object->SetProperties(index >= 0 ? TVariant(index) : TVariant(Name), Value.isEmpty() ? TVariant() : TVariant(Value));
  }

  void Defer(const TExchangeObject& E, const TExchangeEntry& Entry) {
    if (FDeferred.empty() || FDeferred.back().Element != &E) FDeferred.push_back({&E, {}});
    FDeferred.back().Entries << &Entry;
  }

  // An object whose links wait for objects stored after it.
  struct TDeferred {
    const TExchangeObject* Element;
    QList<const TExchangeEntry*> Entries;
  };

  IPowerInfoSystem* FInfo;
  IPowerObject* FCurrent;
  TProgressScope& FProgress;
  const TExchangeDictionaries& FReferences;
  const TDictionaryEntries& FDictionaries;
  int FPosition = 0;
  QSet<QString> FWritten;
  QHash<int32_t, int32_t> FKeys;
  // The planning walk: the objects it would create or update by their
  // GUID, the element being decided, and the answers given, by GUID.
  bool FPlanning = false;
  QHash<QString, ComPtr<IPowerObject>> FPlanned;
  const TExchangeObject* FAsking = nullptr;
  QHash<QString, QList<int>> FAnswers;
  // GUID -> id here of the objects stored so far.
  QHash<QString, int32_t> FStored;
  // The file's objects: GUID -> name, and key in the source -> GUID.
  QHash<QString, QString> FFileObjects;
  QHash<QString, PowerObjectTypesConstants> FFileTypes;  // by canonical GUID
  QHash<int32_t, QString> FFileKeys;
  std::vector<TDeferred> FDeferred;
  // What the user is told of links not written, in order, each once.
  QStringList FUnlinked;
  QStringList FOtherKind;
  QSet<QString> FUnlinkedLines, FOtherKindLines;
  // The kinds of the objects here the links found, by id.
  QHash<int32_t, PowerObjectTypesConstants> FKindOfId;
  // Since the last object was stored: the objects here by GUID (id 0: none)
  // and the names and kinds of targets refused, by id.
  QHash<QString, QPair<int32_t, PowerObjectTypesConstants>> FHereByGuid;
  QHash<int32_t, QPair<QString, QString>> FRefusedTargets;
  QMap<int32_t, QString> FNotCarried;
};

TImporter::TImporter(IPowerInfoSystem* Info, IPowerObject* Current, TProgressScope& Progress,
                     const TExchangeDictionaries& References, const TDictionaryEntries& Dictionaries, int Position)
    : FImpl(std::make_unique<TImpl>(Info, Current, Progress, References, Dictionaries, Position)) {}

TImporter::~TImporter() = default;

int TImporter::Written() const { return FImpl->Written(); }
bool TImporter::Plan(const TExchangeDocument& Document) { return FImpl->Plan(Document); }
bool TImporter::Run(const TExchangeDocument& Document) { return FImpl->Run(Document); }
const QStringList& TImporter::Unlinked() const { return FImpl->Unlinked(); }
const QStringList& TImporter::OtherKind() const { return FImpl->OtherKind(); }
QStringList TImporter::NotCarried() const { return FImpl->NotCarried(); }

}  // namespace tavex::xml_exchange
