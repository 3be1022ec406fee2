#pragma once
// The personnel records: the employee's data, organisation and department,
// and the database logins mapped to the employee ("Users") with their user
// groups. Logins are unique over all employees (letter case aside); removing
// a login asks first and takes its change history with it.

#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>

namespace tavex {

class TActiveDict;

struct TPersonnelLogin {
  QString Login;
  int32_t GroupID = 0;
};

struct TPersonnelEdit {
  // "Имя", "Отчество", "Инициалы", "Должность", "Рабочий_тел", "Факс",
  // "Мобильный_тел", "Домашний_тел", "Является_руководителем" (Boolean),
  // "Действует_на_основании".
  std::array<QVariant, 10> Properties;
  int32_t OrganizationID = 0;
  int32_t OrgUnitID = 0;
  QList<TPersonnelLogin> Logins;
};

// The column of "Персонал" of each property, by position.
extern const std::array<const char*, 10> kPersonnelColumns;

QList<TPersonnelLogin> ReadPersonnelLogins(int32_t EmployeeID);

bool PostPersonnel(TActiveDict& Dict, const QString& Caption, bool Visible, bool Adding, const TPersonnelEdit& Edit);

}  // namespace tavex
