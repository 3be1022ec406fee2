/*
 * Edits and converts masks of the form "mask;save;blank". Free functions split such a text at its
 * unescaped separators, put it together again, lay a sample value into it and turn it into Qt's
 * input-mask syntax. The dialog keeps the mask text as its main state: a chosen sample writes the
 * text and, from it, the save box and the blank field, while a change of those two rewrites the
 * text. FInEditChange separates the two directions, so that one does not undo the other. Loaded
 * sample files are checked completely before the list changes.
 */
#include "framework/databrowser/mask_edit_form.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextStream>

#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_service.h"

namespace tavex {

namespace {

// The positions of the unescaped field separators of a mask.
QList<int> FieldSeparators(const QString& Mask) {
  // A backslash takes the next character with it, so "\;" never counts. In "!\;00;0;_" the
  // separators are at 5 and 7, not at 2.
  QList<int> at;
  for (int i = 0; i < Mask.size(); ++i) {
    if (Mask.at(i) == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (Mask.at(i) == QLatin1Char(';')) at << i;
  }
  return at;
}

// These characters each take one character of the value in FormatMaskText; QtInputMask has a case
// for each of them.
bool IsMaskChar(QChar c) { return QStringLiteral("09#LlAaCc").contains(c); }
// Directives take no character of the value and are not drawn.
bool IsDirective(QChar c) { return c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'); }

// Draws a sample: its caption clipped to the first column, a line, then the
// sample value in its mask with formatting characters shown.
class TSampleDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QString line = Index.data().toString();
    // Missing parts are harmless here: value() gives an empty string for an index beyond the list.
    const QStringList parts = line.split(QLatin1Char('|'));
    const QRect r = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->fillRect(r, Option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
    Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const int end = TMaskEditForm::CaptionColumnEnd;
    // The rectangle ends two pixels before the dividing line, and the clip keeps a long caption
    // out of the sample column. The clip must be undone by restore() before the line and the
    // sample are drawn.
    QRect caption(r.left() + 2, r.top(), end - 4 - r.left(), r.height());
    Painter->save();
    Painter->setClipRect(caption);
    Painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, parts.value(0).trimmed());
    Painter->restore();
    Painter->drawLine(end, r.top(), end, r.bottom());
    // The save flag passed here has no effect on the picture, since FormatMaskText reads only the
    // mask part and the blank.
    const QString mask = ComposeEditMask(GetSampleMask(line), false, QString());
    Painter->drawText(QRect(end + 4, r.top(), r.right() - end - 4, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      FormatMaskText(mask, parts.value(1).trimmed()));
  }
};

}  // namespace

QString EditMaskPart(const QString& Mask) {
  const QList<int> at = FieldSeparators(Mask);
  return at.isEmpty() ? Mask : Mask.left(at.first());
}

// Only a second part of exactly "0" turns saving off. A mask without separators, or with an empty
// second part as in "00;", counts as saving.
bool EditMaskSaveLiterals(const QString& Mask) {
  const QList<int> at = FieldSeparators(Mask);
  if (at.isEmpty()) return true;
  // The second part runs to the next separator or, when there is none, to the end of the text:
  // "00;0" also gives "0".
  const int end = at.size() > 1 ? at.at(1) : Mask.size();
  return Mask.mid(at.first() + 1, end - at.first() - 1) != QLatin1String("0");
}

QChar EditMaskBlank(const QString& Mask) {
  const QList<int> at = FieldSeparators(Mask);
  // Both "!000;1" and "!000;1;" fall back to "_": the first has one separator, the second has
  // nothing after its last one.
  if (at.size() < 2 || at.at(1) + 1 >= Mask.size()) return QLatin1Char('_');
  return Mask.at(at.at(1) + 1);
}

QString ComposeEditMask(const QString& Mask, bool SaveLiterals, const QString& Blanks) {
  // The old flag and blank in Mask are dropped, and a mask without separators gains both parts:
  // "!000" with saving on and no Blanks becomes "!000;1;_".
  const QChar blank = Blanks.isEmpty() ? EditMaskBlank(Mask) : Blanks.at(0);
  return EditMaskPart(Mask) + QLatin1Char(';') + (SaveLiterals ? QLatin1Char('1') : QLatin1Char('0')) +
         QLatin1Char(';') + blank;
}

QString GetSampleMask(const QString& Line) {
  const int first = Line.indexOf(QLatin1Char('|'));
  const int second = first < 0 ? -1 : Line.indexOf(QLatin1Char('|'), first + 1);
  if (second < 0) return QString();
  // Everything after the second bar belongs to the mask, further bars included. Just one leading
  // blank goes, so a mask that itself starts with a blank can be written with two.
  QString mask = Line.mid(second + 1);
  if (mask.startsWith(QLatin1Char(' '))) mask.remove(0, 1);
  return mask;
}

// Value holds the entered characters alone, without literals. "12345" in "!000-00-00;1;_" gives
// "123-45-__": positions left over show the blank, and surplus characters of Value are ignored.
QString FormatMaskText(const QString& Mask, const QString& Value) {
  const QString mask = EditMaskPart(Mask);
  const QChar blank = EditMaskBlank(Mask);
  QString out;
  int v = 0;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (IsDirective(c)) continue;
    // An escaped character is copied without using up the value, even if it is a mask letter. A
    // backslash at the very end has nothing to escape and is drawn as itself.
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      out += mask.at(++i);
    } else if (IsMaskChar(c)) {
      out += v < Value.size() ? Value.at(v++) : blank;
    } else {
      out += c;
    }
  }
  return out;
}

// The letters must be exchanged, not copied, because the two syntaxes use the same ones
// differently: "L" becomes Qt's "A", and "A" becomes Qt's "N". The save flag has no place in Qt's
// form, so "!000;0;#" turns into "000;#".
QString QtInputMask(const QString& Mask) {
  const QString mask = EditMaskPart(Mask);
  QString out;
  for (int i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    switch (c.unicode()) {
      case '!': break;  // trimming of blanks: no counterpart
      case '>': case '<': out += c; break;
      case '\\': out += c; if (i + 1 < mask.size()) out += mask.at(++i); break;
      case 'L': out += QLatin1Char('A'); break;
      case 'l': out += QLatin1Char('a'); break;
      case 'A': out += QLatin1Char('N'); break;
      case 'a': out += QLatin1Char('n'); break;
      case 'C': out += QLatin1Char('X'); break;
      case 'c': out += QLatin1Char('x'); break;
      case '0': case '9': case '#': out += c; break;
      default:
        // Qt's own mask letters stand for themselves only when escaped.
        if (QStringLiteral("ANXxnaHhBbDd").contains(c)) out += QLatin1Char('\\');
        out += c;
        break;
    }
  }
  // With no positions or literals the result is empty, which removes the mask from a line edit; a
  // lone ";_" is never returned.
  if (out.isEmpty()) return QString();
  return out + QLatin1Char(';') + EditMaskBlank(Mask);
}

QStringList DefaultMaskSamples() {
  return {
      QStringLiteral("Телефон московский | 1234567 | !000-00-00;1;_"),
      QStringLiteral("Телефон федеральный | 4951234567 | !\\(999\\)\\-000-0000;1;_"),
      QStringLiteral("Телефон сотовый | 9161234567 | !000\\-000-0000;1;_"),
      QStringLiteral("Телефон городской | 123456 | !00-00-00;1;_"),
      QStringLiteral("Почтовый индекс | 101000 | !000000;1;_"),
      QStringLiteral("Дата | 311299 | !99/99/00;1;_"),
      QStringLiteral("Время без секунд | 1230 | !90:00;1;_"),
      QStringLiteral("Время полное | 123045 | !90:00:00;1;_"),
      QStringLiteral("Время с миллисекундами | 123045500 | !90:00:00.000;1;_"),
      QStringLiteral("Номер внутреннего паспорта | 4501123456 | !0000 000000;1;_"),
      QStringLiteral("Номер заграничного паспорта | 511234567 | !00 № 0000000;1;_"),
      QStringLiteral("ИНН (индивидуальный налоговый номер) | 77012345678 | !000 000 000 00;1;_"),
      QStringLiteral("КПП (под причины постановки на учёт) | 770101001 | !000 000 000;1;_"),
  };
}

// The first bad line raises and no partial list is returned, which lets the caller keep its old
// samples.
QStringList ReadMaskSamples(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw Exception(QStringLiteral("Не удалось открыть файл \"%1\"").arg(FileName));
  QStringList lines;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.trimmed().isEmpty()) continue;
    // Every line is checked, the last one too: a sample without a mask
    // could not be chosen.
    if (GetSampleMask(line).isEmpty()) throw Exception(QStringLiteral("Неверная маска"));
    lines << line;
  }
  return lines;
}

TMaskEditForm::TMaskEditForm(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(QStringLiteral("Редактор маски для редактирования текста"));
  auto* grid = new QGridLayout(this);
  auto label = [this](const QString& Text, QWidget* Buddy) {
    auto* l = new QLabel(Text, this);
    l->setBuddy(Buddy);
    return l;
  };
  InputMask = new QLineEdit(this);
  InputMask->setObjectName("InputMask");
  Samples = new QListWidget(this);
  Samples->setObjectName("Samples");
  Samples->setItemDelegate(new TSampleDelegate(Samples));
  Samples->setMinimumWidth(CaptionColumnEnd + 150);
  TestEdit = new QLineEdit(this);
  TestEdit->setObjectName("TestEdit");
  Blanks = new QLineEdit(QStringLiteral("_"), this);
  Blanks->setObjectName("Blanks");
  Blanks->setMaxLength(1);
  SaveMaskCheck = new QCheckBox(QStringLiteral("Хранить &форматирующие символы"), this);
  LoadButton = new QPushButton(QStringLiteral("&Загрузить образцы масок..."), this);
  auto* help = new QGroupBox(QStringLiteral("P.S. Допустимые символы"), this);
  auto* helpText = new QLabel(QStringLiteral("0 - цифра, 9 - цифра или пробел, # - цифра или знак,\n"
                                             "L - буква, l - буква или пробел, A - буква или цифра,\n"
                                             "C - любой символ, \\ - следующий символ как есть"),
                              help);
  (new QVBoxLayout(help))->addWidget(helpText);
  grid->addWidget(label(QStringLiteral("&Маска для ввода текста:"), InputMask), 0, 0);
  grid->addWidget(InputMask, 1, 0);
  grid->addWidget(label(QStringLiteral("Символ для &пустых мест:"), Blanks), 2, 0);
  grid->addWidget(Blanks, 3, 0);
  grid->addWidget(SaveMaskCheck, 4, 0);
  grid->addWidget(label(QStringLiteral("&Тестирование маски:"), TestEdit), 5, 0);
  grid->addWidget(TestEdit, 6, 0);
  grid->addWidget(help, 7, 0);
  grid->addWidget(label(QStringLiteral("&Образцы масок:"), Samples), 0, 1);
  grid->addWidget(Samples, 1, 1, 7, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(LoadButton);
  buttons->addStretch();
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  grid->addLayout(buttons, 8, 0, 1, 2);
  // The list is filled before the signals are connected, so this does not reach SampleChosen.
  SetSamples(DefaultMaskSamples());
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(InputMask, &QLineEdit::textChanged, this, [this] { InputMaskChange(); });
  connect(Blanks, &QLineEdit::textChanged, this, [this] { BlanksOrSaveChange(); });
  connect(SaveMaskCheck, &QCheckBox::toggled, this, [this] { BlanksOrSaveChange(); });
  // Both signals are needed: the row change covers the keyboard, and the click covers a row that
  // is already current, which emits no row change. When a click raises both, the second setText
  // finds the same text and emits nothing.
  connect(Samples, &QListWidget::itemClicked, this, [this] { SampleChosen(); });
  connect(Samples, &QListWidget::currentRowChanged, this, [this] { SampleChosen(); });
  connect(LoadButton, &QPushButton::clicked, this, [this] { LoadClick(); });
}

void TMaskEditForm::SetSamples(const QStringList& Lines) {
  Samples->clear();
  Samples->addItems(Lines);
}

void TMaskEditForm::InputMaskChange() {
  const QString mask = InputMask->text();
  // The test text was typed under the former mask, so it is dropped before the new one is set.
  TestEdit->clear();
  TestEdit->setInputMask(QtInputMask(mask));
  // A row stays selected only while its mask equals the text. When a sample is being chosen the
  // two are equal, and the selection remains.
  if (QListWidgetItem* item = Samples->currentItem(); item && GetSampleMask(item->text()) != mask) {
    const QSignalBlocker block(Samples);
    Samples->setCurrentRow(-1);
  }
  // The flag and the blank are read back from the mask only for a chosen sample. While
  // FInEditChange is set, the signals of these two controls end at once in BlanksOrSaveChange;
  // otherwise the box could rebuild the sample's mask with the former blank.
  if (FInEditChange) {
    SaveMaskCheck->setChecked(EditMaskSaveLiterals(mask));
    Blanks->setText(QString(EditMaskBlank(mask)));
  }
}

void TMaskEditForm::BlanksOrSaveChange() {
  // An empty mask is left alone, since composing it would produce a text such as ";1;_" without
  // any mask in it.
  if (FInEditChange || InputMask->text().isEmpty()) return;
  InputMask->setText(ComposeEditMask(InputMask->text(), SaveMaskCheck->isChecked(), Blanks->text()));
}

void TMaskEditForm::SampleChosen() {
  QListWidgetItem* item = Samples->currentItem();
  if (!item) return;
  // The flag works because setText runs InputMaskChange before it returns.
  FInEditChange = true;
  InputMask->setText(GetSampleMask(item->text()));
  FInEditChange = false;
}

// The file is read and checked before SetSamples runs, so an exception leaves the list untouched.
void TMaskEditForm::LoadMaskSamples(const QString& FileName) { SetSamples(ReadMaskSamples(FileName)); }

void TMaskEditForm::LoadClick() {
  ui::TFileDialogOptions options;
  options.Caption = QStringLiteral("Загрузка образцов масок");
  options.Directory = QCoreApplication::applicationDirPath();
  options.Filter = ui::VclFilter(QStringLiteral("Маски редактирования (*.dem)|*.dem|Все файлы (*.*)|*.*"));
  options.DefaultSuffix = QStringLiteral("dem");
  const QString name = ui::OpenFileName(options);
  if (name.isEmpty()) return;
  try {
    LoadMaskSamples(name);
  } catch (const Exception& e) {
    ui::ShowError(e.Message());
  }
}

// Returns the text as it stands in the mask field on OK; every other result raises EAbort.
QString ShowEditMaskEditor(const QString& Mask) {
  TMaskEditForm form;
  form.SetSamples(DefaultMaskSamples());
  // The mask shows its own save flag and blank character.
  {
    // With the signals blocked, filling the controls cannot recompose the mask: "!000" stays
    // "!000" and does not grow into "!000;1;_". InputMaskChange does not run either, so the test
    // field gets its mask by hand below.
    form.InputMask->blockSignals(true);
    form.InputMask->setText(Mask);
    form.InputMask->blockSignals(false);
    form.SaveMaskCheck->blockSignals(true);
    form.SaveMaskCheck->setChecked(EditMaskSaveLiterals(Mask));
    form.SaveMaskCheck->blockSignals(false);
    form.Blanks->blockSignals(true);
    form.Blanks->setText(QString(EditMaskBlank(Mask)));
    form.Blanks->blockSignals(false);
    form.TestEdit->setInputMask(QtInputMask(Mask));
  }
  if (ui::ShowModal(form) != ui::mrOk) throw EAbort();
  return form.InputMask->text();
}

}  // namespace tavex
