/*
 * Turns the choices made on the wizard's pages into a list of object ids and hands that list to a
 * report. BuildWizardQuery drives it: WizardConditions copies the widgets into a plain struct,
 * WizardTypeStatement makes SQL and bound values from it, RunWizardStatement runs them on the
 * database module's query, and AcceptWizardObject tests each id against the object itself. The SQL
 * narrows by type, owner, attendant, name, works and parents; the parameter list's own filter acts
 * afterwards, object by object. The ids then go to the embedded selector as text, before its run
 * button is triggered.
 */
#include "reports/wizard/wizard_query.h"

#include <QCheckBox>
#include <QDateTime>
#include <QPushButton>
#include <QSet>

#include "controls/edits/date_time_edits.h"
#include "db/dialect/dialect.h"
#include "db/module/work_module.h"
#include "objects/typelib/interfaces.h"
#include "objects/typelib/lines_interfaces.h"
#include "platform/data/dataset.h"
#include "platform/system/datetime.h"
#include "platform/ui/dialogs.h"
#include "plugin/core/power_services.h"
#include "plugin/dictionaries/combos/dict_combos.h"
#include "plugin/core/module_state.h"
#include "plugin/map/feature_links.h"
#include "platform/host/interfaces.h"
#include "reports/selector/report_selector.h"
#include "reports/wizard/param_list.h"
#include "reports/wizard/wizard_form.h"
#include "db/types/voltage_classes.h"

namespace tavex::wizard {

namespace {

// The user's text matched literally by LIKE with "!" as the escape character.
QString LikeLiteral(const QString& Text) {
  QString out;
  for (const QChar c : Text) {
    // The escape character is escaped as well, or a typed "!" would take the character after it as
    // escaped. "[" opens a character set in SQL Server's LIKE. Example: "5%_!" becomes "5!%!_!!".
    if (c == u'!' || c == u'%' || c == u'_' || c == u'[') out += u'!';
    out += c;
  }
  return out;
}

}  // namespace

// The static lives inside the function, so it is ready on first use whatever the order of static
// initialisation. Returning a reference lets the installer assign and clear the entry.
std::function<void(TReportWizardForm&)>& WizardWorkbookEntry() {
  static std::function<void(TReportWizardForm&)> entry;
  return entry;
}

// Starts from the type condition and appends one AND per condition switched on, so the conditions
// narrow each other. Ids and codes are integers and go straight into the text; the name and the
// dates go into Params under the names that the text uses.
TWizardStatement WizardTypeStatement(const TWizardConditions& C, const TParamList& List,
                                     PowerObjectTypesConstants Type, bool StandardPath, const TSQLDialect& D) {
  const QString alias = StandardPath ? QStringLiteral("Таб1") : QStringLiteral("Tab1");
  TWizardStatement s;
  s.Sql = QStringLiteral("SELECT %1.Код_объекта FROM Объект %1 WHERE Код_типа_объекта=%2")
              .arg(alias)
              .arg(ObjectKindNumber(Type));
  if (C.Owner) s.Sql += QStringLiteral(" AND ") + D.SQLFuncSchema + QStringLiteral("GetOwnerOrgID(Код_объекта) = ") + QString::number(C.OwnerID);
  if (C.Attendant)
    s.Sql += QStringLiteral(" AND ") + D.SQLFuncSchema + QStringLiteral("GetAttendantOrgID(Код_объекта) = ") +
             QString::number(C.AttendantID);
  if (List.Filtered) {
    // The same parameter name can stand in the list for several types, so the filter is looked up
    // for this type. A filter kind other than the two below adds nothing to the SQL and is left to
    // AcceptWizardObject.
    const int32_t at = List.IndexByNameAndType(QStringLiteral("Наименование"), Type);
    if (at >= 0 && List.Items(at).Filtered) {
      const TParam& p = List.Items(at);
      const QString text = p.FilterValue.IsEmpty() ? QString() : p.FilterValue.ToString();
      if (p.FilterType == ftEqual) {
        s.Sql += QStringLiteral(" AND Наименование = :WizardName");
        s.Params.append({QStringLiteral("WizardName"), text});
      } else if (p.FilterType == ftContain) {
        s.Sql += QStringLiteral(" AND Наименование ") + D.SQLLikeNoCase + QStringLiteral(" :WizardName ESCAPE '!'");
        s.Params.append({QStringLiteral("WizardName"), QStringLiteral("%") + LikeLiteral(text) + QStringLiteral("%")});
      }
    }
  }
  if (C.Events) {
    QString terms;
    int n = 0;
    for (const TWizardWork& w : C.Works) {
      // n moves only for works of this type, which keeps the parameter names free of gaps. Each
      // work becomes its own bracket joined by OR, so one matching work is enough for an object.
      if (w.Type != Type) continue;
      terms += (n == 0 ? QStringLiteral("(") : QStringLiteral(" OR (")) +
               QStringLiteral("Код_вида_работы = %1 AND Дата_начала_по_факту >= :WizardBegin%2 AND "
                              "Дата_окончания_по_факту <= :WizardEnd%2)")
                   .arg(w.Code)
                   .arg(n);
      s.Params.append({QStringLiteral("WizardBegin%1").arg(n), DateTimeToQDateTime(w.Begin)});
      s.Params.append({QStringLiteral("WizardEnd%1").arg(n), DateTimeToQDateTime(w.End)});
      ++n;
    }
    if (n > 0) s.Sql += QStringLiteral(" AND Код_объекта IN (SELECT Код_объекта FROM Работа WHERE ") + terms + u')';
  }
  // The root "Все объекты" (0) holds every object: no condition then, as the
  // membership function answers false for 0.
  if (C.Parent && !C.ParentObjects.contains(0)) {
    QStringList ids;
    for (int32_t id : C.ParentObjects) ids << QString::number(id);
    // Outer query and subquery both read Объект, so the outer id must carry the alias;
    // unqualified, it would mean the row of Владельцы. One parent that holds the object is enough.
    s.Sql += QStringLiteral(" AND  EXISTS\r   (  SELECT 1\r      FROM Объект Владельцы\r      WHERE Владельцы.Код_объекта in (") +
             ids.join(u',') + QStringLiteral(")\r      AND ") + D.SQLFuncSchema + QStringLiteral("BelongsToObj(") + alias +
             QStringLiteral(".Код_объекта, Владельцы.Код_объекта) = ") + D.SQLTrue + QStringLiteral("\r   )");
  }
  return s;
}

QList<int32_t> RunWizardStatement(const TWizardStatement& Statement) {
  TADOQuery* q = DBWorkModule ? DBWorkModule->ReportsQuery() : nullptr;
  if (!q) throw Exception(QStringLiteral("Нет подключения к базе данных"));
  // Closes the query on every way out, exceptions included, and switches parameter checking off
  // again for the query's next user. An exception leaving a destructor would end the program, so
  // one from Close is swallowed.
  struct TClose {
    TADOQuery* Q;
    ~TClose() {
      try {
        Q->Close();
      } catch (...) {
      }
      Q->SetParamCheck(false);
    }
  } close{q};
  // Parameter checking must be on before the text is set: setting the text is what finds the
  // :names that ParamByName looks up below.
  q->SetParamCheck(true);
  q->SetSQL(Statement.Sql);
  for (const auto& [name, value] : Statement.Params) q->Parameters().ParamByName(name).SetValue(value);
  q->Open();
  QList<int32_t> ids;
  // The ids are copied out before the query closes, so the caller can work through them without
  // holding it open.
  for (q->First(); !q->Eof(); q->Next()) ids.append(q->Fields(0).AsInteger());
  return ids;
}

// FillValues overwrites the values in List with this object's, so afterwards they belong to the
// last object that got that far; one turned away earlier leaves them alone. Accepted is read after
// FillValues and counts only when the list is filtered.
bool AcceptWizardObject(IPowerInfoSystem* PIS, TParamList& List, int32_t ID, bool NeedFeature) {
  ComPtr<IPowerObject> object = PIS->ObjectByID(ID);
  if (!object) return false;
  if (NeedFeature) {
    ComPtr<host::IFeature> feature;
    GetObjectFeature(PIS, object.get(), feature);
    if (!feature) return false;
  }
  const PowerObjectTypesConstants type = object->ObjectTypeID();
  if (IsLineObjectType(type))
    if (ComPtr<IPowerLine> line = object.As<IPowerLine>()) line->RecomputeParams();
  List.FillValues(object.get());
  return !List.Filtered || List.Accepted;
}

// Goes through the layers of the active settings, then their figure kinds, then the figures of
// each kind. An object with two selected figures is listed twice. Without a map editor, map or
// settings the result is empty.
QList<int32_t> SelectedMapObjectIDs(IPowerInfoSystem* PIS) {
  QList<int32_t> ids;
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  ComPtr<IMapSettings> settings = map ? PIS->ActiveMapSettings() : nullptr;
  if (!settings) return ids;
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    ComPtr<host::ILayer> found = setting ? map->LayerBySeqID(setting->SeqID()) : nullptr;
    ComPtr<host::IFeatureLayer> layer = found ? found.As<host::IFeatureLayer>() : nullptr;
    if (!layer) continue;
    for (int32_t f = 0, m = setting->FeaturesCount(); f < m; ++f) {
      ComPtr<IFeatureSetting> kind = setting->FeatureSettings(f);
      if (!kind) continue;
      for (int32_t k = 0, count = layer->FeatureCount(kind->DefID()); k < count; ++k) {
        ComPtr<host::IFeature> figure = layer->Features(kind->DefID(), k);
        if (!figure || !figure->Selected()) continue;
        ComPtr<IPowerObject> object;
        // One unreadable link costs one figure, not the whole selection.
        try {
          GetFeatureObject(PIS, figure.get(), object);
        } catch (const std::exception&) {
          continue;  // logged by GetFeatureObject
        }
        if (object) ids.append(object->Id());
      }
    }
  }
  return ids;
}

// The set serves for lookup alone; the loop follows IDs, so order and repeats stay: {3,1,3,2} with
// {2,3} selected gives {3,3,2}.
QList<int32_t> KeepSelected(const QList<int32_t>& IDs, const QList<int32_t>& Selected) {
  const QSet<int32_t> set(Selected.begin(), Selected.end());
  QList<int32_t> kept;
  for (int32_t id : IDs)
    if (set.contains(id)) kept.append(id);
  return kept;
}

TWizardConditions WizardConditions(const TReportWizardForm& W) {
  TWizardConditions c;
  c.Owner = W.NeedOwnerBox->isChecked();
  // The ids are read whether or not their boxes are checked; WizardTypeStatement looks at the flag
  // first.
  c.OwnerID = GetComboValueID(W.OwnerEdit);
  c.Attendant = W.NeedAttendantBox->isChecked();
  c.AttendantID = GetComboValueID(W.AttendantEdit);
  c.Parent = W.NeedParentBox->isChecked();
  c.ParentObjects = W.ParentObjects;
  c.Events = W.NeedEventsBox->isChecked();
  for (QCheckBox* box : W.EventsPanel->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!box->isChecked()) continue;
    // After one leading character the box's object name is the work code, and its date editors are
    // named "b" and "e" plus that code: code 3 pairs with "b3" and "e3". An editor that is not
    // found gives 0.
    const QString code = box->objectName().mid(1);
    auto* b = W.EventsPanel->findChild<TTimeEdit*>(QStringLiteral("b") + code);
    auto* e = W.EventsPanel->findChild<TTimeEdit*>(QStringLiteral("e") + code);
    c.Works.push_back({box->property("Tag").value<PowerObjectTypesConstants>(), code.toInt(), b ? b->Value() : 0,
                       e ? e->Value() : 0});
  }
  return c;
}

void BuildWizardQuery(TReportWizardForm& W) {
  if (!W.StandartReportCheckBox->isChecked()) {
    RequiredService(WizardWorkbookEntry(), "WriteWizardWorkbook")(W);
    return;
  }
  // With a report group selected instead of a report the button is disabled, and the call ends
  // here without a message.
  if (!W.RepSelFrm || !W.RepSelFrm->RunButton->isEnabled()) return;
  const TWizardConditions conditions = WizardConditions(W);
  const auto dialect = SQLDialect();
  QList<int32_t> found;
  for (int32_t i = 0; i < W.ParamList.Count(); ++i) {
    // The parameter list mixes type entries with titles and parameters; a statement is run for the
    // type entries alone.
    if (W.ParamList.Items(i).ParamType != ptObjectType) continue;
    const PowerObjectTypesConstants type = W.ParamList.Items(i).ObjType;
    for (int32_t id : RunWizardStatement(WizardTypeStatement(conditions, W.ParamList, type, true, *dialect))) {
      // The duplicate test comes first, so an id already found is not loaded and filled a second
      // time.
      if (found.contains(id) || !AcceptWizardObject(W.PIS, W.ParamList, id, W.NeedSelectedBox->isChecked())) continue;
      found.append(id);
    }
  }
  if (found.isEmpty()) {
    ui::MessageDlg(QStringLiteral("Объектов, удовлетворяющих критерию запроса, не найдено! "), ui::mtInformation,
                   ui::Btn(ui::mbOK));
    return;
  }
  QStringList ids;
  for (int32_t id : found) ids << QString::number(id);
  // The selector takes the ids as a bracketed list such as "(2,3,4)". Both fields must be in place
  // before RunButtonClick starts the report.
  W.RepSelFrm->ObjIDList = u'(' + ids.join(u',') + u')';
  W.RepSelFrm->PIS = W.PIS;
  W.RepSelFrm->RunButtonClick();
}

}  // namespace tavex::wizard
