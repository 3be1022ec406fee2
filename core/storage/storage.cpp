#include "core/storage/storage.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstring>

#include "platform/registry/registry.h"
#include "platform/ui/dialogs.h"

namespace tavex {

namespace {

std::vector<TStorageManager*>& ManagerList() {
  static std::vector<TStorageManager*> list;
  return list;
}

const QString kBackslash = QStringLiteral("\\");

QString Quoted(const char* format, const QString& value) { return QString::fromUtf8(format).arg(value); }

void CheckNoBackslash(const QString& value, bool allowEmpty, const char* format) {
  if ((!allowEmpty && value.isEmpty()) || value.contains(QLatin1Char('\\'))) throw EStorageError(Quoted(format, value));
}

QWidget* AsForm(QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  return widget->isWindow() ? widget : nullptr;
}

// "l,t,r,b" (blanks or commas between): exactly four integers, else false.
bool ParseFour(const QString& text, int out[4]) {
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList words = text.split(separators, Qt::SkipEmptyParts);
  if (words.size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    out[i] = words[i].toInt(&ok);
    if (!ok) return false;
  }
  return true;
}

bool IsSizeable(const QWidget* form) {
  if (form->minimumSize() == form->maximumSize()) return false;
  if (form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) return false;
  if (form->layout() && form->layout()->sizeConstraint() == QLayout::SetFixedSize) return false;
  return true;
}

QRect DesktopRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
}

// A stored rectangle is used only when the user can reach the window: its
// top edge on the desktop and a good part of it visible.
bool IsReachable(const QRect& rect) {
  const QRect desk = DesktopRect();
  const QRect visible = rect & desk;
  return rect.top() >= desk.top() && visible.width() >= std::min(rect.width(), 40) &&
         visible.height() >= std::min(rect.height(), 20);
}

double ParseDouble(const QString& text, double defaultValue) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);  // always a point as separator
  return ok ? v : defaultValue;
}

}  // namespace

// ---------------------------------------------------------------------------

TStorageManager::TStorageManager(QObject* owner) : QObject(owner) {
  for (int n = 1;; ++n) {
    try {
      SetManagerName(QStringLiteral("StorageManager") + QString::number(n));
      break;
    } catch (const EStorageError&) {
    }
  }
  ManagerList().push_back(this);
}

TStorageManager::~TStorageManager() {
  auto& list = ManagerList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<TStorageManager*>& TStorageManager::Managers() { return ManagerList(); }

void TStorageManager::SetManagerName(const QString& value) {
  if (value.isEmpty()) throw EStorageError(QStringLiteral("Менеджер хранилищ не может иметь пустое имя"));
  for (const TStorageManager* m : ManagerList())
    if (m != this && m->parent() == parent() && m->FManagerName == value)
      throw EStorageError(Quoted("Имя менеджера хранилищ \"%1\" уже используется", value));
  FManagerName = value;
}

void TStorageManager::SetCompany(const QString& value) {
  CheckNoBackslash(value, false,
                   "Недопустимый название компании \"%1\"\n(название не должно включать символ \"\\\")");
  FCompany = value;
}

void TStorageManager::SetProduct(const QString& value) {
  CheckNoBackslash(value, false,
                   "Недопустимый название продукта \"%1\"\n(название не должно включать символ \"\\\")");
  FProduct = value;
}

void TStorageManager::SetVersion(const QString& value) {
  CheckNoBackslash(value, true, "Недопустимая версия продукта \"%1\"\n(версия не должна включать символ \"\\\")");
  FVersion = value;
}

void TStorageManager::SetPlugin(const QString& value) {
  CheckNoBackslash(value, true,
                   "Недопустимое имя встраиваемого модуля \"%1\"\n(имя не должно включать символ \"\\\")");
  FPlugin = value;
}

void TStorageManager::SetSection(const QString& value) {
  if (value.startsWith(kBackslash) || value.endsWith(kBackslash) || value.contains(QStringLiteral("\\\\")))
    throw EStorageError(Quoted("Недопустимая секция в реестре \"%1\"\n(секция не должно включать символ \"\\\" "
                               "вначале и\nв конце строки, а также двойных символов \"\\\\\")",
                               value));
  FSection = value;
}

QString TStorageManager::GetStorageManagerKey(bool withPluginAndSection) const {
  QString key = QStringLiteral("Software\\") + FCompany + kBackslash + FProduct + kBackslash;
  if (!FVersion.isEmpty()) key += FVersion + kBackslash;
  if (withPluginAndSection) {
    if (!FPlugin.isEmpty()) key += QStringLiteral("Plug-ins\\") + FPlugin + kBackslash;
    if (!FSection.isEmpty()) key += FSection + kBackslash;
  }
  return key;
}

void ConfigurePowerStorageManager(TStorageManager& manager) {
  manager.SetManagerName(QStringLiteral("StorageManager1"));
  manager.SetCompany(QStringLiteral("TavexSoft"));
  manager.SetProduct(QStringLiteral("Orvista(Power)"));
  manager.SetVersion(QStringLiteral("3.0"));
  manager.SetPlugin(QString());
  manager.SetSection(QString());
  manager.SetStoreToLocalMachine(false);
}

// ---------------------------------------------------------------------------

QRect DefaultWindowRect(TDefaultWindowPos position, const QSize& size, const QWidget* form) {
  QRect ref = DesktopRect();
  const QWidget* main = ui::MainForm();
  if (main == form) main = nullptr;
  switch (position / 9) {
    case 0:
      if (main) ref = main->frameGeometry();
      break;
    case 1: {
      const QWidget* last = QApplication::activeWindow();
      if (last == form) last = nullptr;
      if (last)
        ref = last->frameGeometry();
      else if (main)
        ref = main->frameGeometry();
      break;
    }
    case 3:
      if (const QScreen* screen = QGuiApplication::primaryScreen()) ref = screen->availableGeometry();
      break;
    default:
      break;
  }
  const int refLeft = ref.left(), refTop = ref.top();
  const int refRight = ref.left() + ref.width(), refBottom = ref.top() + ref.height();
  int left = 0, top = 0;
  switch (position % 9) {
    case 0: case 4: case 8: left = (refLeft + refRight - size.width()) / 2; break;  // Center, Top, Bottom
    case 1: case 2: case 3: left = refLeft; break;                                  // Left...
    default: left = refRight - size.width(); break;                                 // Right...
  }
  switch (position % 9) {
    case 0: case 1: case 5: top = (refTop + refBottom - size.height()) / 2; break;  // Center, Left, Right
    case 2: case 4: case 6: top = refTop; break;                                    // ...Top
    default: top = refBottom - size.height(); break;                                // ...Bottom
  }
  return QRect(QPoint(left, top), size);
}

QString FormatStorageDouble(double value) {
  if (std::isnan(value)) return QStringLiteral("NAN");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14E", std::fabs(value));
  const char* e = std::strchr(buffer, 'E');
  const QString mantissa = QString::fromLatin1(buffer, int(e - buffer));
  const QChar sign = QLatin1Char(e[1]);
  const int exponent = std::atoi(e + 2);
  return QLatin1Char(value < 0 ? '-' : ' ') + mantissa + QLatin1Char('E') + sign +
         QStringLiteral("%1").arg(exponent, 4, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------

TStorage::TStorage(QObject* owner) : QObject(owner), FOwner(owner) {
  if (QWidget* form = AsForm(owner)) form->installEventFilter(this);
}

TStorage::~TStorage() {
  // A form destroyed while still shown keeps its placement.
  if (QWidget* form = AsForm(FOwner.data())) {
    if (FActive && !FSaved) {
      try {
        SaveFormPlacement();
      } catch (...) {
      }
    }
    form->removeEventFilter(this);
  }
}

bool TStorage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FOwner.data() && !event->spontaneous()) {
    if (event->type() == QEvent::Show && FActive) {
      RestoreFormPlacement();
    } else if (event->type() == QEvent::Hide && FActive && !FSaved) {
      try {
        SaveFormPlacement();
      } catch (const Exception& e) {
        qWarning("TStorage: %s", e.what());
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void TStorage::SetManagerName(const QString& value) {
  FManagerName.clear();
  for (const TStorageManager* m : TStorageManager::Managers())
    if (m->ManagerName() == value) FManagerName = value;
}

void TStorage::SetStoredProps(const QStringList& entries) {
  FStoredProps.clear();
  for (const QString& e : entries) FStoredProps.push_back({e, nullptr});
}

TStorageManager* TStorage::GetStorageManager() const {
  const auto& list = TStorageManager::Managers();
  if (list.empty()) return nullptr;
  if (FOwner)
    for (TStorageManager* m : list)
      if (m->parent() == FOwner.data() && m->ManagerName() == FManagerName) return m;
  for (TStorageManager* m : list)
    if (m->ManagerName() == FManagerName) return m;
  return list.front();
}

QWidget* TStorage::Form() const { return AsForm(FOwner.data()); }

QString TStorage::DefaultRegistryPath() const {
  const TStorageManager* m = GetStorageManager();
  if (!m) return QStringLiteral("Software\\Company\\Product\\Forms");
  return m->GetStorageManagerKey(FPlugin) + QStringLiteral("Forms");
}

QString TStorage::UsedRegistryPath() const { return FRegistryPath.isEmpty() ? DefaultRegistryPath() : FRegistryPath; }

QString TStorage::OwnSection() const {
  if (!FSection.isEmpty()) return FSection;
  // Forms are expected to carry Q_OBJECT, so their class name is their own.
  if (const QWidget* form = Form()) return ui::PlainClassName(form);
  return QStringLiteral("TAbstractForm");
}

bool TStorage::StoreToLocalMachine() const {
  const TStorageManager* m = GetStorageManager();
  return m && m->StoreToLocalMachine();
}

// ---- values -----------------------------------------------------------------

void TStorage::WriteText(const QString& section, const QString& name, const QString& value) {
  TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).WriteString(section, name, value);
  if (StoreToLocalMachine()) {
    try {
      TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).WriteString(section, name, value);
    } catch (const Exception&) {
      // The machine-wide copy is best effort: no rights is no error here.
    }
  }
}

QString TStorage::ReadSectionString(const QString& section, const QString& name, const QString& defaultValue) const {
  QString machine = defaultValue;
  try {
    machine = TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).ReadString(section, name, defaultValue);
  } catch (const Exception&) {
  }
  try {
    return TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).ReadString(section, name, machine);
  } catch (const Exception&) {
    return machine;
  }
}

int32_t TStorage::ReadSectionInteger(const QString& section, const QString& name, int32_t defaultValue) const {
  int32_t machine = defaultValue;
  try {
    machine = TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).ReadInteger(section, name, defaultValue);
  } catch (const Exception&) {
  }
  try {
    return TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).ReadInteger(section, name, machine);
  } catch (const Exception&) {
    return machine;
  }
}

double TStorage::ReadSectionDouble(const QString& section, const QString& name, double defaultValue) const {
  double machine = defaultValue;
  try {
    const TRegIniFile ini(UsedRegistryPath(), HKEY_LOCAL_MACHINE);
    if (ini.ValueExists(section, name)) machine = ParseDouble(ini.ReadString(section, name, QString()), defaultValue);
  } catch (const Exception&) {
  }
  try {
    const TRegIniFile ini(UsedRegistryPath(), HKEY_CURRENT_USER);
    if (ini.ValueExists(section, name)) return ParseDouble(ini.ReadString(section, name, QString()), machine);
  } catch (const Exception&) {
  }
  return machine;
}

bool TStorage::ReadSectionBoolean(const QString& section, const QString& name, bool defaultValue) const {
  return ReadSectionInteger(section, name, defaultValue ? 1 : 0) != 0;
}

int TStorage::ReadSectionBinary(const QString& section, const QString& name, void* buffer, int size) const {
  const QString path = QStringLiteral("\\") + UsedRegistryPath() + kBackslash + section;
  TRegistry reg(HKEY_CURRENT_USER);
  if (!reg.KeyExists(path)) reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(path) || !reg.ValueExists(name)) return 0;
  if (reg.GetDataType(name) != rdBinary)
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
  const QByteArray data = reg.ReadBinaryData(name);
  if (data.size() > size) throw ERegistryException(QStringLiteral("Invalid data size for '%1'").arg(name));
  if (!data.isEmpty()) std::memcpy(buffer, data.constData(), size_t(data.size()));
  return int(data.size());
}

void TStorage::WriteSectionString(const QString& section, const QString& name, const QString& value) {
  WriteText(section, name, value);
}

void TStorage::WriteSectionInteger(const QString& section, const QString& name, int32_t value) {
  WriteText(section, name, QString::number(value));
}

void TStorage::WriteSectionDouble(const QString& section, const QString& name, double value) {
  WriteText(section, name, FormatStorageDouble(value));
}

void TStorage::WriteSectionBoolean(const QString& section, const QString& name, bool value) {
  WriteText(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TStorage::WriteSectionBinary(const QString& section, const QString& name, const void* buffer, int size) {
  const QByteArray data(static_cast<const char*>(buffer), size);
  TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).WriteBinaryData(section, name, data);
  // Binary values report a failure of the machine-wide copy too.
  if (StoreToLocalMachine()) TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).WriteBinaryData(section, name, data);
}

QString TStorage::ReadString(const QString& name, const QString& defaultValue) const {
  return ReadSectionString(OwnSection(), name, defaultValue);
}
int32_t TStorage::ReadInteger(const QString& name, int32_t defaultValue) const {
  return ReadSectionInteger(OwnSection(), name, defaultValue);
}
double TStorage::ReadDouble(const QString& name, double defaultValue) const {
  return ReadSectionDouble(OwnSection(), name, defaultValue);
}
bool TStorage::ReadBoolean(const QString& name, bool defaultValue) const {
  return ReadSectionBoolean(OwnSection(), name, defaultValue);
}
int TStorage::ReadBinary(const QString& name, void* buffer, int size) const {
  return ReadSectionBinary(OwnSection(), name, buffer, size);
}
void TStorage::WriteString(const QString& name, const QString& value) { WriteSectionString(OwnSection(), name, value); }
void TStorage::WriteInteger(const QString& name, int32_t value) { WriteSectionInteger(OwnSection(), name, value); }
void TStorage::WriteDouble(const QString& name, double value) { WriteSectionDouble(OwnSection(), name, value); }
void TStorage::WriteBoolean(const QString& name, bool value) { WriteSectionBoolean(OwnSection(), name, value); }
void TStorage::WriteBinary(const QString& name, const void* buffer, int size) {
  WriteSectionBinary(OwnSection(), name, buffer, size);
}

void TStorage::EraseSection(const QString& section) {
  try {
    TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).EraseSection(section);
  } catch (const Exception&) {
  }
  if (StoreToLocalMachine()) {
    try {
      TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).EraseSection(section);
    } catch (const Exception&) {
    }
  }
}

void TStorage::ReadSection(const QString& section, QStringList& values) const {
  values = TRegIniFile(UsedRegistryPath(), HKEY_CURRENT_USER).ReadSection(section);
  if (values.isEmpty()) values = TRegIniFile(UsedRegistryPath(), HKEY_LOCAL_MACHINE).ReadSection(section);
}

// ---- placement ----------------------------------------------------------------

void TStorage::Save() {
  if (QWidget* form = Form()) {
    ResolveStoredProps(FStoredProps, form, TResolveMode::Rename);
    TPropsStorage props;
    props.SetSection(OwnSection());
    props.OnWriteString = [this](const QString& section, const QString& item, const QString& value) {
      WriteSectionString(section, item, value);
    };
    props.StoreObjectsProps(form, FStoredProps);
  }
  if (OnSave) {
    bool proceed = true;
    if (OnSaveFilter) OnSaveFilter(this, proceed);
    if (proceed) OnSave(this);
  }
}

void TStorage::Restore() {
  if (QWidget* form = Form()) {
    for (const TStoredProp& e : FStoredProps)
      if (!e.Object) {
        ResolveStoredProps(FStoredProps, form, TResolveMode::Bind);
        break;
      }
    TPropsStorage props;
    props.SetSection(OwnSection());
    props.OnReadString = [this](const QString& section, const QString& item, const QString& def) {
      return ReadSectionString(section, item, def);
    };
    props.LoadObjectsProps(form, FStoredProps);
  }
  if (OnRestore) {
    bool proceed = true;
    if (OnRestoreFilter) OnRestoreFilter(this, proceed);
    if (proceed) OnRestore(this);
  }
}

void TStorage::SaveFormPlacement() {
  QWidget* form = Form();
  if (!form) return;
  const Qt::WindowStates state = form->windowState();
  int showCmd = 1;  // shown normal
  if (state & Qt::WindowMinimized)
    showCmd = 2;
  else if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
    showCmd = 3;
  QRect normal(form->pos(), form->size());
  if (showCmd != 1 && form->normalGeometry().isValid()) normal = form->normalGeometry();

  const QString section = OwnSection();
  WriteSectionInteger(section, QStringLiteral("Flags"), 0);
  WriteSectionInteger(section, QStringLiteral("ShowCmd"), showCmd);
  WriteSectionString(section, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
  WriteSectionString(section, QStringLiteral("NormPos"),
                     QStringLiteral("%1,%2,%3,%4")
                         .arg(normal.left())
                         .arg(normal.top())
                         .arg(normal.left() + normal.width())
                         .arg(normal.top() + normal.height()));
  if (FOptions & soActiveControl) {
    const QWidget* focus = form->focusWidget();
    if (focus && focus != form && !focus->objectName().isEmpty())
      WriteSectionString(section, QStringLiteral("ActiveControl"), focus->objectName());
  }
  try {
    Save();
  } catch (...) {
    // Stored properties are extras: the placement is saved all the same.
  }
  FSaved = true;
}

bool TStorage::RestorePosition(QWidget* form) {
  const QString section = OwnSection();
  const QString minMax = ReadSectionString(section, QStringLiteral("MinMaxPos"), QString());
  const QString norm = ReadSectionString(section, QStringLiteral("NormPos"), QString());
  if (minMax.isEmpty() || norm.isEmpty()) return false;
  int r[4];
  // A damaged value (not four numbers, an empty or inverted rectangle, a
  // place off the desktop) falls back to the default placement.
  if (!ParseFour(norm, r)) return false;
  QRect rect(QPoint(r[0], r[1]), QSize(r[2] - r[0], r[3] - r[1]));
  const bool sizeable = IsSizeable(form);
  if (!sizeable) rect.setSize(form->size());
  if (rect.width() <= 0 || rect.height() <= 0 || !IsReachable(rect)) return false;
  form->move(rect.topLeft());
  if (sizeable) form->resize(rect.size());
  return true;
}

void TStorage::RestoreFormPlacement() {
  QWidget* form = Form();
  if (!form) return;
  FSaved = false;
  const QString section = OwnSection();

  if (FOptions & soPosition) {
    if (!RestorePosition(form)) {
      QRect rect = DefaultWindowRect(FDefaultWindowPos, form->frameGeometry().size(), form);
      if (OnGetDefaultWindowPos) OnGetDefaultWindowPos(this, rect);
      form->move(rect.topLeft());
      if (rect.size() != form->frameGeometry().size() && IsSizeable(form)) form->resize(rect.size());
    }
  }

  if (FOptions & soState) {
    const int showCmd = ReadSectionInteger(section, QStringLiteral("ShowCmd"), -1);
    Qt::WindowState state = Qt::WindowNoState;
    if (showCmd == -1 && OnGetDefaultWindowState)
      OnGetDefaultWindowState(this, state);
    else if (showCmd == 2 || showCmd == 6)
      state = Qt::WindowMinimized;
    else if (showCmd == 3)
      state = Qt::WindowMaximized;
    form->setWindowState(state);
  }

  try {
    Restore();
  } catch (...) {
    // As on saving: a property that does not restore keeps the placement.
  }

  if (FOptions & soActiveControl) {
    const QString name = ReadSectionString(section, QStringLiteral("ActiveControl"), QString());
    if (!name.isEmpty()) {
      QWidget* control = form->findChild<QWidget*>(name);
      if (control && control->isVisibleTo(form) && control->isEnabled() && control->focusPolicy() != Qt::NoFocus)
        control->setFocus();
    }
  }
  form->update();
}

}  // namespace tavex
