/*
 * Puts an object the user picked into an edit box, with its id in the Tag and its name as the
 * text. Both choosers get an id, check it against the Tag and return true only after writing to
 * the box, so a caller can use the result to mark its card modified. Ids become objects through
 * ElementObject, which asks the edited element's own information system. DispatchLineName touches
 * no box and only supplies a name to display.
 */
#include "ui/cards/lines/line_choosers.h"

#include "controls/edits/text_edits.h"
#include "core/log/log.h"
#include "db/types/voltage_classes.h"
#include "objects/typelib/interfaces.h"
#include "plugin/core/power_services.h"
#include "ui/cards/base/card_fields.h"

namespace tavex {

namespace {

void SetText(QWidget* Box, const QString& Text) {
  if (auto* edit = dynamic_cast<TCustomComplexEdit*>(Box)) edit->SetText(Text);
}

}  // namespace

ComPtr<IPowerObject> ElementObject(IPowerObject* Element, int32_t Id) {
  ComPtr<IPowerInfoSystem> pis = Element && Id > 0 ? Element->InfoSystem() : ComPtr<IPowerInfoSystem>();
  return pis ? pis->ObjectByID(Id) : ComPtr<IPowerObject>();
}

QString DispatchLineName(IPowerObject* Element, const std::function<ComPtr<IPowerObject>()>& Lookup,
                         const char* Card) {
  // Lookup runs only for an element with a positive id, so a new one costs no query. A lookup that
  // throws ends as a log line and an empty name, and the card still loads.
  if (!Element || Element->Id() <= 0) return {};
  try {
    ComPtr<IPowerObject> line = Lookup();
    return line ? line->Name() : QString();
  } catch (const std::exception& e) {
    LogMessage(QString::fromLatin1(Card) + QStringLiteral(": линия диспетчерского наименования не найдена: ") +
               QString::fromUtf8(e.what()));
    return {};
  }
}

bool ChooseLinePlace(QWidget* Box, IPowerObject* Element, int32_t UnomID) {
  if (!Box || !Element) return false;
  // A line segment, or a line of the element's class when the class has lines.
  QList<int32_t> types{-1, ObjectKindNumber(potLineSegment)};
  if (const std::optional<PowerObjectTypesConstants> line = VoltageClassToLineType(UnomID))
    types << ObjectKindNumber(*line);
  const int32_t id = CatalogueWindows().SelectObjectByTypes(types, QStringLiteral("Выберите объект"), {}, nullptr);
  if (id < 1 || id == ObjectTag(Box)) return false;
  if (ComPtr<IPowerObject> chosen = ElementObject(Element, id)) {
    SetObjectTag(Box, id);
    SetText(Box, chosen->Name());
  } else {
    // Accepted ids are 1 or more, so -1 never equals one and the next choice is not mistaken for
    // the object already shown.
    SetObjectTag(Box, -1);
    SetText(Box, QStringLiteral("<нет>"));
  }
  return true;
}

bool PickLineObject(QWidget* Box, IPowerObject* Element, PowerObjectTypesConstants Type, const QString& Title) {
  ComPtr<IPowerInfoSystem> pis = Element ? Element->InfoSystem() : ComPtr<IPowerInfoSystem>();
  if (!Box || !pis) return false;
  // The chooser opens at the element's owner (a span's line, a branch's
  // parent line): the supports wanted are there, not at the net's top.
  ComPtr<IPowerObject> owner = Element->OwnerObject();
  const int32_t id = pis->SelectObjectIDPos(Type, Title, owner ? owner.get() : Element, 0);
  if (id == -1 || (id == 0 && ObjectTag(Box) != 0)) return false;
  SetObjectTag(Box, id);
  if (ComPtr<IPowerObject> chosen = ElementObject(Element, id)) SetText(Box, chosen->Name());
  return true;
}

}  // namespace tavex
