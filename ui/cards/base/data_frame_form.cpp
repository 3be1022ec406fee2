#include "ui/cards/base/data_frame_form.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/inspector/property_tree.h"
#include "core/log/log.h"
#include "core/widgets/combo_edit.h"
#include "objects/typelib/interfaces.h"
#include "platform/registry/registry.h"
#include "ui/cards/base/card_host.h"
#include "ui/cards/base/object_cadastre.h"

namespace tavex {

QString CardFormsKey() { return QStringLiteral("Software\\TavexSoft\\TavexPower\\Forms"); }

namespace {

const QString kActivePageIndex = QStringLiteral("ActivePageIndex");

// A list view of a card: a tree widget that is not the property inspector.
QTreeWidget* AsListView(QObject* o) {
  if (dynamic_cast<TPropertyTree*>(o)) return nullptr;
  return dynamic_cast<QTreeWidget*>(o);
}

// Decimal text of the layout values; ok false when it is none.
int DecimalValue(const QString& Text, bool* ok) {
  const int v = Text.toInt(ok, 10);
  return *ok ? v : 0;
}

}  // namespace

int ComboDroppedWidth(const QComboBox* Combo) {
  const QFontMetrics fm(Combo->font());
  int w = 0;
  for (int i = 0; i < Combo->count(); ++i) w = std::max(w, fm.horizontalAdvance(Combo->itemText(i)));
  w += 30;
  if (Combo->count() > Combo->maxVisibleItems()) w += Combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return std::max(w, Combo->width());
}

TDataFrameForm::TDataFrameForm(const QString& ClassName, QWidget* Owner) : QWidget(Owner), FClassName(ClassName) {
  setObjectName(QStringLiteral("DataFrameForm"));
  setWindowFlags(Qt::Widget);
  // An edit marks the card while its fields differ from what was loaded: an
  // edit undone (Ctrl+Z) leaves nothing to save.
  FFields.OnModified = [this] { FieldEdited(); };
}

TDataFrameForm::~TDataFrameForm() {
  try {
    WriteLayout();
  } catch (const std::exception& e) {
    LogMessage(QStringLiteral("%1.FormDestroy: %2").arg(FClassName, QString::fromUtf8(e.what())));
  }
}

void TDataFrameForm::FieldEdited() {
  const bool marked = FMarked;
  SetModified(marked || FFields.Changed() || OwnEditsChanged());
  FMarked = marked;
}

void TDataFrameForm::SetModified(bool Value) {
  if (FSaveButton) FSaveButton->setEnabled(Value);
  FModified = Value;
  FMarked = Value;
}

void TDataFrameForm::SetDeleted(bool Value) { FDeleted = Value; }

int TDataFrameForm::ReadPlacement(const QString& Name, int Default) const {
  TRegIniFile ini(CardFormsKey());
  const QString text = ini.ReadString(FClassName, Name, QString());
  if (text.isEmpty()) return Default;
  bool ok = false;
  const int v = DecimalValue(text, &ok);
  if (ok) return v;
  LogMessage(QStringLiteral("%1: значение \"%2\" = \"%3\" не является числом, оставлено %4")
                 .arg(FClassName, Name, text)
                 .arg(Default));
  return Default;
}

void TDataFrameForm::InitFrame(ICardHost* ObjDataForm, const ComPtr<IPowerObject>& Obj, bool) {
  FDataForm = ObjDataForm;
  FNameEdit = nullptr;
  FCadastreFrm = nullptr;
  FDataObj = Obj;
  FLayoutRead = true;

  TRegIniFile ini(CardFormsKey());
  auto readInt = [&](const QString& Name, int Default) {
    bool ok = false;
    const int v = DecimalValue(ini.ReadString(FClassName, Name, QString()), &ok);
    return ok ? v : Default;
  };
  QPointer<QWidget> anchor;
  // Guarded: turning a page below may polish widgets that drop or remake
  // inner objects (a rich-text label's text control) while the walk goes on.
  QList<QPointer<QObject>> children;
  for (QObject* c : findChildren<QObject*>()) children.append(c);
  for (const QPointer<QObject>& guarded : children) {
    QObject* c = guarded.data();
    if (!c) continue;
    if (auto* cad = dynamic_cast<TFrameObjectCadastre*>(c)) {
      FCadastreFrm = cad;
      cad->SetObj(Obj);
      cad->OnChange = [this](TFrameObjectCadastre*) { OnCadastreChange(); };
    }
    if (auto* combo = dynamic_cast<TComboEditEx*>(c)) {
      // Seen before the combo opens its list (a click or a key).
      combo->removeEventFilter(this);
      combo->installEventFilter(this);
    }
    if (c->objectName() == QLatin1String("SaveButton"))
      if (auto* b = dynamic_cast<QPushButton*>(c)) {
        // InitFrame may run again on the same card: one connection only.
        if (b != FSaveButton) {
          if (FSaveButton) QObject::disconnect(FSaveButton, nullptr, this, nullptr);
          QObject::connect(b, &QPushButton::clicked, this, [this, b] { SaveButtonClick(b); });
        }
        FSaveButton = b;
      }
    if (c->objectName() == QLatin1String("NameEdit")) FNameEdit = dynamic_cast<QWidget*>(c);
    if (auto* pages = dynamic_cast<QTabWidget*>(c)) pages->setCurrentIndex(readInt(kActivePageIndex, 0));
    if (auto* tree = dynamic_cast<TPropertyTree*>(c)) tree->SetParamWidth(readInt(c->objectName(), 100));
    if (QTreeWidget* list = AsListView(c)) {
      const QString text = ini.ReadString(FClassName, c->objectName(), QString());
      if (!text.isEmpty()) {
        QList<int> widths;
        bool good = true;
        for (const QString& part : text.split(QLatin1Char(','))) {
          bool ok = false;
          widths.append(part.trimmed().toInt(&ok));
          good = good && ok;
        }
        if (!good) {
          LogMessage(QStringLiteral("%1: ширины колонок %2 = \"%3\" не прочитаны").arg(FClassName, c->objectName(), text));
        } else {
          const int n = std::min<int>(list->columnCount(), widths.size());
          for (int i = 0; i < n; ++i) list->setColumnWidth(i, widths[i]);
        }
      }
    }
    if (c->objectName() == QLatin1String("AnchorPanel"))
      if (auto* panel = dynamic_cast<QWidget*>(c)) anchor = panel;
  }
  if (anchor) {
    // The form's own least size, grown to what its captions and fields need:
    // a window this small still shows every caption whole. Measured after
    // the walk above, as measuring polishes widgets, which may add or drop
    // children.
    const QSize least = anchor->minimumSize().expandedTo(anchor->minimumSizeHint());
    FFrameConstraints.MinHeight = least.height();
    FFrameConstraints.MinWidth = least.width();
  }

  if (FDataForm && parentWidget() == FDataForm->DataPanel() && FDataForm->FirstTime())
    if (QWidget* w = FDataForm->HostWindow()) {
      const int width = ReadPlacement(QStringLiteral("NormWidth"), w->width());
      const int height = ReadPlacement(QStringLiteral("NormHeight"), w->height());
      // Without a stored place the window is left unplaced, for the rule
      // that centres it when it shows.
      // Left and top are the frame's, as x() and y() wrote them: moved, not
      // set as the client's, or the window would creep by its frame.
      w->resize(width, height);
      if (ini.ValueExists(FClassName, QStringLiteral("NormLeft")) || ini.ValueExists(FClassName, QStringLiteral("NormTop")))
        w->move(ReadPlacement(QStringLiteral("NormLeft"), w->x()), ReadPlacement(QStringLiteral("NormTop"), w->y()));
    }
  if (FDataForm) FDataForm->SetFirstTime(false);

  SetModified(Obj ? Obj->Id() <= 0 : false);
  SetDeleted(false);
}

void TDataFrameForm::WriteLayout() {
  if (!FLayoutRead) return;
  TRegIniFile ini(CardFormsKey());
  for (QObject* c : findChildren<QObject*>()) {
    if (auto* pages = dynamic_cast<QTabWidget*>(c))
      ini.WriteString(FClassName, kActivePageIndex, QString::number(pages->currentIndex()));
    if (auto* tree = dynamic_cast<TPropertyTree*>(c))
      ini.WriteString(FClassName, c->objectName(), QString::number(tree->ParamWidth()));
    if (QTreeWidget* list = AsListView(c)) {
      QStringList widths;
      for (int i = 0; i < list->columnCount(); ++i) widths << QString::number(list->columnWidth(i));
      ini.WriteString(FClassName, c->objectName(), widths.join(QLatin1Char(',')));
    }
  }
  if (FDataForm && FDataObj && parentWidget() == FDataForm->DataPanel() &&
      FDataForm->FindRootObject(FDataObj->Id()) >= 0)
    if (QWidget* w = FDataForm->HostWindow()) {
      ini.WriteString(FClassName, QStringLiteral("NormLeft"), QString::number(w->x()));
      ini.WriteString(FClassName, QStringLiteral("NormTop"), QString::number(w->y()));
      ini.WriteString(FClassName, QStringLiteral("NormWidth"), QString::number(w->width()));
      ini.WriteString(FClassName, QStringLiteral("NormHeight"), QString::number(w->height()));
    }
}

void TDataFrameForm::ReloadFrame() {
  if (FDataObj) FFields.Reload(FDataObj.get());
  if (FCadastreFrm) FCadastreFrm->ReloadFrame();
  if (FDataForm && FDataObj)
    if (QCheckBox* box = FDataForm->IsDesignedBox()) box->setChecked(FDataObj->IsDesigned());
  // The save button keeps its state: only the field.
  FModified = false;
  FMarked = false;
}

void TDataFrameForm::ReloadExtraData() {
  SetModified(true);
  if (FCadastreFrm) FCadastreFrm->ReloadFrame();
}

bool TDataFrameForm::PostFrame() {
  if (FDataObj && !FFields.Post(FDataObj.get())) return false;
  if (FDataForm && FDataObj)
    if (QCheckBox* box = FDataForm->IsDesignedBox())
      if (box->isChecked() != FDataObj->IsDesigned()) FDataObj->SetIsDesigned(box->isChecked());
  return true;
}

void TDataFrameForm::SaveButtonClick(QObject*) {
  if (FDataForm) FDataForm->OnPostButton(FSaveButton);
  // The save has told the user its own outcome; a reread that fails after
  // it (the database gone) must not leave the button's handler.
  try {
    if (FCadastreFrm) FCadastreFrm->ReloadFrame();
  } catch (const Exception& e) {
    LogMessage(QStringLiteral("%1.SaveButtonClick: кадастровые сведения не перечитаны: %2").arg(FClassName, e.Message()));
  }
}

void TDataFrameForm::OnCadastreChange() { SetModified(true); }

void TDataFrameForm::ComboEditExDropDown(QComboBox* Combo) {
  if (Combo) Combo->view()->setMinimumWidth(ComboDroppedWidth(Combo));
}

bool TDataFrameForm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::KeyPress)
    if (auto* combo = dynamic_cast<TComboEditEx*>(Watched)) ComboEditExDropDown(combo);
  return QWidget::eventFilter(Watched, Event);
}

TMemoFrm::TMemoFrm(QWidget* Owner) : TDataFrameForm(QStringLiteral("TMemoFrm"), Owner) {
  setObjectName(QStringLiteral("MemoFrm"));
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  layout->addWidget(panel);
  auto* inner = new QVBoxLayout(panel);
  auto* group = new QGroupBox(QStringLiteral(" Сведения"), panel);
  inner->addWidget(group);
  auto* g = new QVBoxLayout(group);
  FInfoMemo = new QPlainTextEdit(group);
  FInfoMemo->setObjectName(QStringLiteral("InfoMemo"));
  FInfoMemo->setReadOnly(true);
  g->addWidget(FInfoMemo);
}

}  // namespace tavex
