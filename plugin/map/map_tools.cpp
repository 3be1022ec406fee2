/*
 * Tells the user how the main database connection stands and keeps the link data of the map's
 * layers in order. UpdateStatusText writes the text of PowerStatusText into the current map window
 * and uses DisconnectReason to decide whether a loss needs a message box. EnsureLinkFields gives
 * edited shape files their link and colour fields, and TrySetGUIDs fills the link field with
 * GUIDs, so the fields have to exist before it can do anything. Both walk the layers of the active
 * map settings, which must have been read by then. A failure to add a field or save a layer is
 * logged and the next layer follows.
 */
#include "plugin/map/map_tools.h"

#include <QUuid>

#include "core/log/log.h"
#include "db/connection/connection_status.h"
#include "platform/data/connection.h"
#include "platform/ui/dialogs.h"
#include "db/module/work_module.h"
#include "platform/automation/guid.h"
#include "plugin/core/module_state.h"
#include "plugin/core/power_info_system.h"

namespace tavex {
namespace {

// False also for a null or another implementation of the interface, as the cast then gives null,
// and before the work module exists.
bool Connected(IPowerInfoSystem* InfoSystem) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  return info && info->DBWorkModule() && info->DBWorkModule()->ADOConnection()->Connected();
}

// The braces are required apart from the parsing, so a bare GUID does not count. "17" fails at the
// first brace; blanks around a proper GUID are accepted.
bool IsLinkGUID(const QString& text) {
  const QString t = text.trimmed();
  TGUID guid;
  return t.startsWith(u'{') && t.endsWith(u'}') && TryStringToGUID(t, guid);
}

// Gives 38 characters with the braces, which fits the width of 40 that EnsureLinkFields gives the
// "_LINK" field.
QString NewLinkGUID() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

// Exception text in the log's usual "class (message)" form.
QString Describe(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ExceptionText(*ex);
  return QString::fromUtf8(e.what());
}

QString ClassName(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return QString::fromLatin1(ex->ClassName());
  return QStringLiteral("std::exception");
}

QString Message(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->Message();
  return QString::fromUtf8(e.what());
}

// Looks at the layer's field definitions, not at the file, and ignores letter case: a definition
// "_Link" counts as "_LINK".
bool HasDefField(host::IFeatureLayer& layer, const QString& name) {
  for (int32_t i = 0, n = layer.DefFieldCount(); i < n; ++i)
    if (layer.DefFieldName(i).compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool HasField(host::IShapeFile& file, const QString& name) {
  for (int32_t i = 0, n = file.FieldCount(); i < n; ++i)
    if (file.FieldName(i).compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Unlike HasField, case counts here. A file with "_Link" has no "_LINK" for this check, so
// EnsureLinkFields goes on to add it and leaves the decision to the host.
bool HasExactField(host::IShapeFile& file, const QString& name) {
  for (int32_t i = 0, n = file.FieldCount(); i < n; ++i)
    if (file.FieldName(i) == name) return true;
  return false;
}

}  // namespace

// Why the main connection is closed: the reason of its failed open, or of
// the statement that found the session gone; empty when it never tried.
QString DisconnectReason(IPowerInfoSystem* InfoSystem) {
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  if (!info || !info->DBWorkModule()) return {};
  const TADOConnection* connection = info->DBWorkModule()->ADOConnection();
  // Errors kept from an earlier attempt must not pass for a reason while the connection is open.
  // Of several errors the last one speaks.
  if (connection->Connected() || connection->Errors().isEmpty()) return {};
  return ConnectionFailureText(connection->Errors().last());
}

QString PowerStatusText(IPowerInfoSystem* InfoSystem) {
  const QString name = DatabaseDisplayName(InfoSystem->SQLProvider(), InfoSystem->ServerName(), InfoSystem->DBName());
  if (Connected(InfoSystem)) return QStringLiteral("База: %1, подключена").arg(name);
  auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  const TADOConnection* connection = info && info->DBWorkModule() ? info->DBWorkModule()->ADOConnection() : nullptr;
  // Without a recorded error the connection is simply not open, so the text gives no cause.
  if (!connection || connection->Errors().isEmpty()) return QStringLiteral("База: %1, отключена").arg(name);
  // The user's words only: the server's own text is in the log.
  const TADOError& error = connection->Errors().last();
  if (NoLinkToServer(error)) return QStringLiteral("База: %1, нет связи").arg(name);
  return QStringLiteral("База: %1, отключена: %2").arg(name, ConnectionFailureSummary(error));
}

void UpdateStatusText(IPowerInfoSystem* InfoSystem) {
  if (!InfoSystem || !CurrentMapEditor) return;
  const QString text = PowerStatusText(InfoSystem);
  ComPtr<IMapSettings> settings = InfoSystem->ActiveMapSettings();
  // Leaves before toldLoss is touched, so a map that does not use the plug-in neither reports a
  // loss nor uses up the one message.
  if (!settings || !settings->UseMap()) return;
  CurrentMapEditor->SetStatusText(text);
  // A failure is also told in a box, once for each loss, whatever reasons
  // the attempts while the server is away give; once connected again the
  // user hears that once too. The status line is easy to miss, and the
  // map's tools do nothing without the base.
  static bool toldLoss = false;
  const bool connected = Connected(InfoSystem);
  // Empty while connected, and also when nothing has failed yet, so a base not yet tried raises no
  // box.
  const QString reason = connected ? QString() : DisconnectReason(InfoSystem);
  const QString name = DatabaseDisplayName(InfoSystem->SQLProvider(), InfoSystem->ServerName(), InfoSystem->DBName());
  // A project's server the user has not let the program reach is no lost
  // link: the question before the first login says where it would go.
  auto* own = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
  const bool unasked = !connected && own && own->DBWorkModule() &&
                       !own->ConnectionApproved(own->DBWorkModule()->ADOConnection()->ConnectionString());
  // toldLoss outlives the call and is shared by all maps. For the states failed, failed,
  // connected, connected the user gets a box, nothing, a box, nothing.
  if (!reason.isEmpty() && !toldLoss && !unasked) {
    // Set before the box opens, so a call that comes in while it is shown does not open a second
    // one.
    toldLoss = true;
    LogMessage(QStringLiteral("Нет подключения к базе данных: %1").arg(reason));
    // Only where the host wants warnings shown (not for a script or a test).
    if (ShowWarnMessages) {
      // The cast and the error list need no check here: a reason that is not empty means
      // DisconnectReason has already passed both.
      auto* info = dynamic_cast<TPowerInfoSystem*>(InfoSystem);
      const TADOError& error = info->DBWorkModule()->ADOConnection()->Errors().last();
      ui::MessageDlg(NoLinkToServer(error) ? NoLinkText(name)
                                           : QStringLiteral("Нет подключения к базе данных %1: %2")
                                                 .arg(name, ConnectionFailureSummary(error)),
                     ui::mtWarning, ui::mbOKOnly);
    }
  } else if (connected && toldLoss) {
    // Arms the message again for the next loss.
    toldLoss = false;
    LogMessage(LinkBackText(name));
    if (ShowWarnMessages) ui::MessageDlg(LinkBackText(name), ui::mtInformation, ui::mbOKOnly);
  }
}

void EnsureLinkFields(IPowerInfoSystem* InfoSystem, host::IMap* Map) {
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!settings || !Map) return;
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    ComPtr<host::ILayer> layer = setting ? Map->LayerBySeqID(setting->SeqID()) : nullptr;
    ComPtr<host::IFeatureLayer> features = layer ? layer.As<host::IFeatureLayer>() : nullptr;
    // Takes a layer of kind 2 that is already being edited and, unlike TrySetGUIDs, does not
    // switch editing on itself.
    if (!features || layer->Kind() != 2 || !features->Editing()) continue;
    ComPtr<host::IShapeFile> file = features->ShapeFile();
    // Each field has its own try block and is saved at once, so a refused "_LINK" does not keep
    // "_COLOR" from being added. The last parameter is just the name for the log.
    auto addField = [&](const QString& name, int32_t type, int32_t width, const char* what) {
      try {
        if (!file || HasExactField(*file, name)) return;
        file->AddField(name, type, width, 0);
        features->Save();
      } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Исключение %1 (%2) при добавлении поля %3 в шейп-файл в процедуре SetupMapModes)")
                       .arg(ClassName(e), Message(e), QString::fromLatin1(what)));
      }
    };
    addField(QStringLiteral("_LINK"), 2, 40, "_Link");
    addField(QStringLiteral("_COLOR"), 0, 10, "_Color");
    // Runs even if the file refused a field, since the definitions belong to the layer.
    try {
      // The captions are the titles the user reads over the layer's table.
      if (!HasDefField(*features, QStringLiteral("_LINK")))
        features->AddDefField(QStringLiteral("_LINK"), 14, QStringLiteral("Связь"));
      if (!HasDefField(*features, QStringLiteral("_COLOR")))
        features->AddDefField(QStringLiteral("_COLOR"), 1, QStringLiteral("Цвет"));
      // The switching state and the label, where the layer's file has them.
      if (file && HasField(*file, QStringLiteral("_State")) && !HasDefField(*features, QStringLiteral("_State")))
        features->AddDefField(QStringLiteral("_State"), 3, QStringLiteral("Состояние"));
      if (file && HasField(*file, QStringLiteral("_Text")) && !HasDefField(*features, QStringLiteral("_Text")))
        features->AddDefField(QStringLiteral("_Text"), 2, QStringLiteral("Подпись"));
    } catch (const std::exception& e) {
      LogMessage(QStringLiteral("Исключение %1 в процедуре EnsureLinkFields").arg(Describe(e)));
    }
  }
}

void TrySetGUIDs(IPowerInfoSystem* InfoSystem) {
  LogMessage(QStringLiteral(">>>Проверка GUID для слоёв"));
  ComPtr<host::IMap> map = CurrentMapEditor ? CurrentMapEditor->Map() : nullptr;
  ComPtr<IMapSettings> settings = InfoSystem ? InfoSystem->ActiveMapSettings() : nullptr;
  if (!map || !settings) {
    // The closing line is written on this early way out too, so every opening line in the log has
    // its partner.
    LogMessage(QStringLiteral("<<<Проверка GUID для слоёв"));
    return;
  }
  for (int32_t i = 0, n = settings->LayerCount(); i < n; ++i) {
    ComPtr<ILayerSetting> setting = settings->LayerSettings(i);
    ComPtr<host::ILayer> layer = setting ? map->LayerBySeqID(setting->SeqID()) : nullptr;
    ComPtr<host::IFeatureLayer> features = layer ? layer.As<host::IFeatureLayer>() : nullptr;
    if (!features) continue;
    bool wasEditing = false;
    try {
      // The state is read before it is changed, to be put back at the end. If the host refuses
      // either call, the layer is skipped.
      wasEditing = features->Editing();
      features->SetEditing(true);
    } catch (const std::exception&) {
      continue;
    }
    // The host may ignore the request without an exception, so the state is asked again before
    // anything is written.
    if (features->Editing()) {
      try {
        ComPtr<host::IShapeFile> file = features->ShapeFile();
        for (int32_t k = 0, count = setting->FeaturesCount(); file && k < count; ++k) {
          ComPtr<IFeatureSetting> feature = setting->FeatureSettings(k);
          if (!feature) continue;
          // Opens the records of one figure type; types without a setting are not visited and keep
          // their links as they are.
          file->Open(feature->DefID());
          if (!file->FieldByName(QStringLiteral("_Link"))) continue;
          for (file->First(); !file->Eof(); file->Next()) {
            ComPtr<host::IField> link = file->FieldByName(QStringLiteral("_Link"));
            // A link that already is a GUID stays, so running this again changes nothing.
            if (!link || IsLinkGUID(link->Text())) continue;
            file->Edit();
            link->SetText(NewLinkGUID());
            file->Post();
          }
        }
        // One save after all figure types, and none if no link was replaced.
        if (features->Modified()) features->Save();
      } catch (const std::exception& e) {
        LogMessage(QStringLiteral("Ошибка в TPowerInfoSystem.TrySetGUIDs: Не удалось сохранить слой: ") + Message(e));
      }
    }
    try {
      // Reached after a failed save as well, because the exception was caught above; the layer
      // gets its former editing state back either way.
      features->SetEditing(wasEditing);
    } catch (const std::exception&) {
      // The layer stays as the host left it.
    }
  }
  LogMessage(QStringLiteral("<<<Проверка GUID для слоёв"));
}

}  // namespace tavex
