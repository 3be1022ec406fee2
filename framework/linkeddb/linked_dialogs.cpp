#include "framework/linkeddb/linked_dialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "core/help/html_help.h"
#include "core/images/tavex_images.h"
#include "platform/data/connection_string.h"
#include "platform/system/exception.h"
#include "platform/ui/dialogs.h"

namespace tavex {
namespace {

QDialogButtonBox* OkCancel(QDialog& dialog) {
  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

TDatabaseItems NewDatabaseItems(const QString& Name, int32_t ImageIndex, const QStringList& Strings) {
  return TDatabaseItems{Name, ImageIndex, &Strings, 0};
}

bool SelectDatabaseItems(std::vector<TDatabaseItems> Items, int32_t& ChosenIndex, QStringList& Selected) {
  std::vector<TDatabaseItems*> tabs;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (!Items[i].Strings || Items[i].Strings->isEmpty()) continue;
    Items[i].Index = int32_t(i);
    tabs.push_back(&Items[i]);
  }
  if (tabs.empty()) throw Exception(QStringLiteral("В базе данных нет доступных элементов"));

  QDialog dialog(ui::MainForm());
  dialog.setObjectName(QStringLiteral("DatabaseItemSelectForm"));
  dialog.setWindowTitle(QStringLiteral("Выбор элементов базы данных"));
  dialog.resize(356, 224);
  dialog.setMinimumSize(300, 200);
  auto* layout = new QVBoxLayout(&dialog);
  auto* tabBar = new QTabBar(&dialog);
  tabBar->setObjectName(QStringLiteral("TabControl"));
  for (TDatabaseItems* t : tabs) tabBar->addTab(t->Name);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("ListView"));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(tabBar);
  layout->addWidget(list);
  list->setIconSize(QSize(16, 16));
  QDialogButtonBox* buttons = OkCancel(dialog);
  // The help link sits at the bottom left, beside the buttons.
  THelpLink helpLink;
  helpLink.SetLink(QStringLiteral("Chapter18-3.htm#pic-18-10"));
  auto* help = new QPushButton(QStringLiteral("Справка"), &dialog);
  help->setObjectName(QStringLiteral("HelpLink"));
  help->setProperty("HelpTopic", helpLink.Link());
  help->setAutoDefault(false);
  QObject::connect(help, &QPushButton::clicked, &dialog, [&helpLink] {
    QString link, chm;
    helpLink.GetHelpLink(link, chm);
    try {
      HtmlHelpDisplayTopic(link);
    } catch (const Exception& e) {
      ui::ShowError(e.Message());
    }
  });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(help);
  bottom->addStretch();
  bottom->addWidget(buttons);
  layout->addLayout(bottom);
  QPushButton* ok = buttons->findChild<QPushButton*>(QStringLiteral("ButtonOk"));

  auto fill = [&] {
    list->clear();
    const int current = tabBar->currentIndex();
    if (current < 0) return;
    const TDatabaseItems& tab = *tabs[size_t(current)];
    const QIcon icon = tab.ImageIndex >= 0 ? GetTavexSmallImages().Icon(tab.ImageIndex) : QIcon();
    for (const QString& name : *tab.Strings) new QListWidgetItem(icon, name, list);
  };
  QObject::connect(tabBar, &QTabBar::currentChanged, &dialog, [&](int) { fill(); });
  QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog,
                   [&] { ok->setEnabled(!list->selectedItems().isEmpty()); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&](QListWidgetItem*) {
    if (ok->isEnabled()) ok->click();
  });
  tabBar->setCurrentIndex(0);
  fill();

  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  Selected.clear();
  ChosenIndex = tabs[size_t(std::max(tabBar->currentIndex(), 0))]->Index;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) Selected << list->item(i)->text();
  return true;
}

bool DatabaseLoginDialog(const QString& DatabaseName, QString& UserName, QString& Password) {
  QDialog dialog(ui::MainForm());
  dialog.setObjectName(QStringLiteral("DatabaseLoginForm"));
  dialog.setWindowTitle(QStringLiteral("Подключение к базе данных"));
  auto* layout = new QVBoxLayout(&dialog);
  auto addEdit = [&](const QString& label, const QString& name, const QString& text) {
    layout->addWidget(new QLabel(label, &dialog));
    auto* edit = new QLineEdit(text, &dialog);
    edit->setObjectName(name);
    edit->setMinimumWidth(305);
    layout->addWidget(edit);
    return edit;
  };
  QLineEdit* database = addEdit(QStringLiteral("База данных:"), QStringLiteral("EditDatabase"), DatabaseName);
  database->setEnabled(false);
  QLineEdit* user = addEdit(QStringLiteral("Имя пользователя:"), QStringLiteral("EditUserName"), UserName);
  QLineEdit* password = addEdit(QStringLiteral("Пароль пользователя:"), QStringLiteral("EditPassword"), QString());
  password->setEchoMode(QLineEdit::Password);
  layout->addWidget(OkCancel(dialog));
  if (ui::ShowModal(dialog) != ui::mrOk) return false;
  UserName = user->text();
  Password = password->text();
  return true;
}

bool EditConnectionStringDialog(QString& ConnectionString, QString& Password) {
  static const QStringList kKnown{QStringLiteral("Provider"), QStringLiteral("Data Source"),
                                  QStringLiteral("Location"), QStringLiteral("User ID"), QStringLiteral("Password"),
                                  QStringLiteral("Pwd")};
  QDialog dialog(ui::MainForm());
  dialog.setObjectName(QStringLiteral("ConnectionStringForm"));
  dialog.setWindowTitle(QStringLiteral("Параметры соединения"));
  auto* form = new QFormLayout(&dialog);
  auto* provider = new QComboBox(&dialog);
  provider->setObjectName(QStringLiteral("ComboProvider"));
  provider->setEditable(true);
  provider->addItems({QStringLiteral("PostgreSQL.1"), QStringLiteral("SQLOLEDB.1"), QStringLiteral("MSDASQL.1")});
  provider->setCurrentText(ADOConnectionStringValue(ConnectionString, QStringLiteral("Provider")));
  form->addRow(QStringLiteral("Поставщик:"), provider);
  auto addEdit = [&](const QString& label, const QString& name, const QString& key) {
    auto* edit = new QLineEdit(key.isEmpty() ? QString() : ADOConnectionStringValue(ConnectionString, key), &dialog);
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
  };
  QLineEdit* source = addEdit(QStringLiteral("Сервер:"), QStringLiteral("EditDataSource"), QStringLiteral("Data Source"));
  QLineEdit* location = addEdit(QStringLiteral("База данных:"), QStringLiteral("EditLocation"), QStringLiteral("Location"));
  QLineEdit* user = addEdit(QStringLiteral("Пользователь:"), QStringLiteral("EditUserName"), QStringLiteral("User ID"));
  QLineEdit* password = addEdit(QStringLiteral("Пароль:"), QStringLiteral("EditPassword"), QString());
  password->setEchoMode(QLineEdit::Password);
  // Items the form has no field for travel on unchanged.
  QList<QPair<QString, QString>> others;
  for (const TConnectionStringItem& item : ParseADOConnectionString(ConnectionString))
    if (!kKnown.contains(item.Key, Qt::CaseInsensitive)) others.append({item.Key, item.Value});
  QLineEdit* extra = new QLineEdit(BuildADOConnectionString(others), &dialog);
  extra->setObjectName(QStringLiteral("EditOther"));
  form->addRow(QStringLiteral("Прочие параметры:"), extra);
  form->addRow(OkCancel(dialog));
  if (ui::ShowModal(dialog) != ui::mrOk) return false;

  QList<QPair<QString, QString>> items;
  auto add = [&](const QString& key, const QString& value) {
    if (!value.trimmed().isEmpty()) items.append({key, value.trimmed()});
  };
  add(QStringLiteral("Provider"), provider->currentText());
  add(QStringLiteral("Data Source"), source->text());
  add(QStringLiteral("Location"), location->text());
  add(QStringLiteral("User ID"), user->text());
  for (const TConnectionStringItem& item : ParseADOConnectionString(extra->text()))
    if (!kKnown.contains(item.Key, Qt::CaseInsensitive)) items.append({item.Key, item.Value});
  ConnectionString = BuildADOConnectionString(items);
  if (!password->text().isEmpty()) Password = password->text();
  return true;
}

}  // namespace tavex
