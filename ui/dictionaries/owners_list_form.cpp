/*
 * Lets the user check owners among organisations and individuals and returns them as two joined
 * strings. SelectOwners parses the ids, FillRows reads the database into FRows, and the grid draws
 * from that vector through callbacks instead of holding texts of its own. Clicks and the space bar
 * end in ToggleRow, which flips a flag in FRows and marks the form as modified; that mark enables
 * OK and makes any other way of closing ask first. After OK the result is collected from FRows.
 */
#include "ui/dictionaries/owners_list_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text/lists.h"
#include "db/dictionaries/dict_rows.h"
#include "db/types/type_library.h"
#include "objects/rows/rows.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/image_list.h"
#include "plugin/core/power_services.h"
#include "plugin/grid/rich_grid.h"

namespace tavex {

namespace {

// The unchecked and checked pictures of the grid's state images.
QImage OwnerCheckPicture(bool Checked) {
  // The 14 pixel box leaves a transparent margin of 1 pixel inside the 16 by 16 picture. It is
  // drawn by the application's style, so a QApplication must exist.
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QStyleOptionButton option;
  option.rect = QRect(1, 1, 14, 14);
  option.state = QStyle::State_Enabled | (Checked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &p);
  return image;
}

// 22 pixels from the cell's left edge, 16 of them the width of the check picture; eventFilter
// takes a press within them as a toggle.
constexpr int kOwnerCheckArea = 4 + 16 + 2;

}  // namespace

TOwnersListFrm::TOwnersListFrm(QWidget* Parent) : QDialog(Parent), FChecks(std::make_unique<ui::TImageList>()) {
  setObjectName(QStringLiteral("OwnersListFrm"));
  setWindowTitle(QStringLiteral("Список владельцев"));
  setMinimumSize(407, 263);
  auto* layout = new QVBoxLayout(this);
  auto* tools = new QHBoxLayout;
  FDictBtn = new QToolButton(this);
  FDictBtn->setObjectName(QStringLiteral("DictBtn"));
  FDictBtn->setToolTip(QStringLiteral("Редактировать справочник"));
  FDictBtn->setText(QStringLiteral("..."));
  FDictBtn->setEnabled(false);
  tools->addWidget(FDictBtn);
  tools->addStretch();
  layout->addLayout(tools);
  FItemsGrid = new TRichGrid(this);
  FItemsGrid->setObjectName(QStringLiteral("ItemsGrid"));
  FItemsGrid->SetAllowEdit(false);
  FItemsGrid->AddColumn(QStringLiteral("Юр. или физ. лицо"), 150);
  FItemsGrid->AddColumn(QStringLiteral("Является физлицом"), 150);
  FItemsGrid->AddColumn(QStringLiteral("Форма"), 100);
  FItemsGrid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The order matters: the image callback returns 0 for an unchecked and 1 for a checked row as
  // indexes into this list.
  FChecks->Add(OwnerCheckPicture(false));
  FChecks->Add(OwnerCheckPicture(true));
  FItemsGrid->SetStateImages(FChecks.get());
  // The grid asks for texts by row number, so a change in FRows shows after a repaint with nothing
  // to copy. The range check leaves Text alone for rows that FRows does not have.
  FItemsGrid->OnGetCellText = [this](TRichGrid*, int Row, int Column, QString& Text) {
    if (Row < 0 || Row >= int(FRows.size())) return;
    const TRowRecord& r = FRows[size_t(Row)];
    if (Column == 0) Text = r.Name;
    else if (Column == 1) Text = r.IsIndividual ? QStringLiteral("да") : QString();
    else if (Column == 2) Text = r.FormType;
  };
  FItemsGrid->OnGetCellImages = [this](TRichGrid*, int Row, int Column, bool, int&, int& StateIndex) {
    if (Column == 0 && Row >= 0 && Row < int(FRows.size())) StateIndex = FRows[size_t(Row)].Checked ? 1 : 0;
  };
  // Two filters, since mouse presses arrive at the viewport and key presses at the grid itself.
  FItemsGrid->viewport()->installEventFilter(this);
  FItemsGrid->installEventFilter(this);
  connect(FItemsGrid, &QTreeWidget::currentItemChanged, this,
          [this] { FDictBtn->setEnabled(FItemsGrid->Row() >= 0); });
  layout->addWidget(FItemsGrid, 1);
  auto* buttons = new QHBoxLayout;
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  // Stays disabled until SetModified(true); the checks set by FillRows do not count as a change.
  FOKButton->setEnabled(false);
  FCancelButton = new QPushButton(QStringLiteral("Отмена"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  buttons->addStretch();
  buttons->addWidget(FOKButton);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(FDictBtn, &QToolButton::clicked, this, [this] { DictBtnClick(); });
  resize(460, 320);
  ui::SetFormPosition(this, ui::poMainFormCenter);
}

// The grid is a child widget and is deleted by the base class, after the member FChecks is gone,
// so it has to drop its pointer to the images first.
TOwnersListFrm::~TOwnersListFrm() { FItemsGrid->SetStateImages(nullptr); }

// Rebuilds FRows from nothing and leaves FModified untouched, so a reload after editing a
// dictionary neither loses nor invents a pending change.
void TOwnersListFrm::FillRows(const QList<int32_t>& CheckedIDs) {
  TStringObjects forms, orgs, persons;
  FillStringList(forms, pdLegalForm, QString(), QString());
  FillStringList(orgs, pdOrganization, QString(), QString());
  FillStringList(persons, pdIndividual, QString(), QString());
  QHash<int32_t, QString> formTexts;
  for (const auto& f : forms) formTexts.insert(f.second, f.first);
  // The legal form of every organisation in one statement.
  QHash<int32_t, int32_t> orgForms;
  {
    TRowsQuery q;
    TQueryGuard close{q};
    OpenRows(q, QStringLiteral("SELECT Код_организации, Код_организационно_правовой_формы FROM Организация"));
    for (q.First(); !q.Eof(); q.Next()) orgForms.insert(q.Fields(0).AsInteger(), q.Fields(1).AsInteger());
  }
  FRows.clear();
  auto add = [&](const TStringObjects& List, bool Individual) {
    TStringObjects sorted = List;
    // Names are ordered by the rules of the user's locale; the stable sort keeps equal names in
    // the order in which they were read.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    for (const auto& e : sorted) {
      TRowRecord r;
      r.ID = e.second;
      r.Name = e.first;
      r.IsIndividual = Individual;
      if (!Individual) {
        // Both lookups fall back to defaults: an organisation missing from orgForms gets form 0,
        // and a form id without a text gives an empty string.
        r.FormTypeID = orgForms.value(r.ID);
        r.FormType = formTexts.value(r.FormTypeID);
      }
      // indexOf gives -1 for an id that is not listed. With {20, 12} the row of id 12 gets Index 1
      // and is checked, and that of id 15 gets -1 and is not.
      r.Index = int32_t(CheckedIDs.indexOf(r.ID));
      r.Checked = r.Index >= 0;
      FRows.push_back(r);
    }
  };
  // Each call sorts just its own list, so organisations stay ahead of individuals in the grid and
  // in the strings SelectOwners returns.
  add(orgs, false);
  add(persons, true);
  ShowRows();
}

void TOwnersListFrm::ShowRows() {
  FItemsGrid->SetRowCount(int(FRows.size()));
  // A reload may bring other names with the same number of rows, so the repaint is requested
  // explicitly.
  FItemsGrid->viewport()->update();
}

void TOwnersListFrm::ToggleRow(int Row) {
  // The space bar passes on the grid's current row as it is, which can be negative when there is
  // none.
  if (Row < 0 || Row >= int(FRows.size())) return;
  FRows[size_t(Row)].Checked = !FRows[size_t(Row)].Checked;
  FItemsGrid->InvalidateRow(Row);
  // Flipping a row back does not undo this: two toggles of the same row still count as a change.
  SetModified(true);
}

void TOwnersListFrm::SetModified(bool Value) {
  FModified = Value;
  FOKButton->setEnabled(Value);
}

// The editor's result is not used; the lists are read again with the
// checks kept.
void TOwnersListFrm::DictBtnClick() {
  const int row = FItemsGrid->Row();
  if (row < 0 || row >= int(FRows.size())) return;
  const TRowRecord& r = FRows[size_t(row)];
  DictionaryWindows().EditDictionary(r.IsIndividual ? pdIndividual : pdOrganization, r.ID);
  // Collected before FillRows clears FRows. A checked entity that is no longer read from its
  // dictionary drops out together with its check.
  QList<int32_t> checked;
  for (const TRowRecord& x : FRows)
    if (x.Checked) checked << x.ID;
  FillRows(checked);
}

// accept() and reject() both arrive here, and so do Esc and the window's close button through
// reject(). Returning without calling QDialog::done keeps the dialog open with the checks as they
// were.
void TOwnersListFrm::done(int Result) {
  if (Result != ui::mrOk && FModified &&
      ui::MessageDlg(QStringLiteral("Сделанные изменения будут потеряны. \nВыйти без сохранения изменений?"),
                     ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  QDialog::done(Result);
}

bool TOwnersListFrm::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FItemsGrid->viewport() && Event->type() == QEvent::MouseButtonPress) {
    const QPoint pos = static_cast<QMouseEvent*>(Event)->position().toPoint();
    const TGridCell cell = FItemsGrid->CellAtPos(pos);
    // With the cell's left edge at 0, a press at x = 21 toggles the row and one at x = 22 does
    // not.
    if (cell.Column == 0 && cell.Row >= 0 && pos.x() - FItemsGrid->CellRect(0, cell.Row).left() < kOwnerCheckArea)
      ToggleRow(cell.Row);
  } else if (Watched == FItemsGrid && Event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
    ToggleRow(FItemsGrid->Row());
    // Swallowed so that the grid does not act on the space bar as well; mouse presses go on to the
    // grid, which can still make the row current.
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

bool SelectOwners(QString& IDs, QString& Names) {
  // A value that is not a number is left out: the list comes from settings.
  QList<int32_t> current;
  // Empty parts are skipped and blanks trimmed: "12, x," yields the parts "12" and " x", of which
  // 12 alone is kept.
  for (const QString& part : IDs.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool ok = false;
    const int32_t id = part.trimmed().toInt(&ok);
    if (ok) current << id;
  }
  TOwnersListFrm form;
  form.FillRows(current);
  if (ui::ShowModal(form) != ui::mrOk) return false;
  QStringList ids, names;
  // The result follows the grid's order, not that of the incoming list, and an incoming id that
  // matched no row is not carried over.
  for (const TRowRecord& r : form.Rows())
    if (r.Checked) {
      ids << QString::number(r.ID);
      names << r.Name;
    }
  IDs = ids.join(QLatin1Char(','));
  Names = names.join(QStringLiteral(", "));
  return true;
}

}  // namespace tavex
