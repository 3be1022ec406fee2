#pragma once
// The small modal dialogs of the connection engines: choosing tables or
// procedures of a database on tabs, the login, and the connection-string
// form that "Изменить..." opens (there is no OLE DB data link dialog here;
// this one gives the same kind of string).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace tavex {

// One tab of the selection dialog; Strings stays the caller's.
struct TDatabaseItems {
  QString Name;
  int32_t ImageIndex = -1;
  const QStringList* Strings = nullptr;
  int32_t Index = 0;
};

TDatabaseItems NewDatabaseItems(const QString& Name, int32_t ImageIndex, const QStringList& Strings);

// Tabs for the descriptions with names; "В базе данных нет доступных
// элементов" when there are none. On OK: the position in Items of the chosen
// tab and the selected names of that tab, in list order.
bool SelectDatabaseItems(std::vector<TDatabaseItems> Items, int32_t& ChosenIndex, QStringList& Selected);

// "Подключение к базе данных": on OK the user name and password typed; on
// cancel both are left as given.
bool DatabaseLoginDialog(const QString& DatabaseName, QString& UserName, QString& Password);

// The connection-string form: provider, server, database, user, password and
// any further items. Gives false on cancel. The password typed comes back in
// Password and never in the string.
bool EditConnectionStringDialog(QString& ConnectionString, QString& Password);

}  // namespace tavex
