#include "core/images/theme_pictures.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QStringList>
#include <algorithm>
#include <map>
#include <mutex>

namespace tavex {

namespace {

struct TThemeRow {
  int Index;
  const char* Name;
};

// Pictures whose meaning the commands, modes and windows name.
constexpr TThemeRow kCommandPictures[] = {
    // The inventory's toolbar.
    {1, "view-refresh"},         // the list read again
    {2, "document-edit"},        // the object's card
    {3, "edit-delete"},          // the chosen objects deleted
    {4, "document-properties"},  // the chosen objects converted to another type
    {5, "find-location"},        // the object lit on the current map
    {6, "system-search"},        // the object looked for on a map the user names
    {7, "zoom-fit-best"},        // the current map scrolled and zoomed to it
    {8, "document-open"},        // import from exchange files
    {9, "document-save-as"},     // the object exported
    {10, "go-jump"},             // "Находятся в" set to the object
    {11, "edit-clear"},          // "Находятся в" cleared
    {12, "document-print"},      // the list printed
    {30, "find-location"},              // the map of the setup
    {40, "security-high"},              // a protected object without type
    {42, "folder"},                     // an empty catalogue, the report wizard's root
    {111, "x-office-address-book"},     // "Каталог сетей"
    {117, "view-paged"},                // layer setup
    {200, "view-sort-ascending"},
    {201, "view-sort-descending"},
    {205, "folder-saved-search"},       // "Объекты вне дерева"
    {212, "network-transmit-receive"},  // telemetry journal
    {223, "document-properties"},       // change of type
    {290, "list-add"},
    {329, "send-to"},                   // export
    {344, "dialog-information"},        // quick information
    {409, "document-edit"},             // data input, a dictionary value
    {427, "dialog-information"},
    {437, "x-office-document"},         // reports
    {473, "accessories-dictionary"},    // dictionaries
    {476, "folder"},
    {477, "folder-open"},
    {533, "format-justify-fill"},       // a bus
    {557, "avatar-default"},            // the user's view mode
    {671, "view-refresh"},              // switch states read again
    {676, "system-shutdown"},           // switching
    {1024, "insert-link"},              // binding figures to objects
    {1025, "edit-cut"},                 // unbinding
    {1043, "x-office-spreadsheet"},     // inventories
    {1152, "view-grid"},                // groupings
    {1200, "action-unavailable"},       // "<нет>"
    {1289, "edit-select"},              // part of the network selected
    {1300, "media-record"},             // a layer of points
    {1301, "media-playback-stop"},      // of polygons
    {1302, "view-continuous"},          // of lines
    {1303, "insert-link"},              // a linked layer
    {1308, "view-dual"},                // of three geometries
    {1315, "error-correct"},            // connectivity check
    {1364, "dialog-warning"},           // defects
    {1382, "preferences-color"},        // a voltage class selected
    {2389, "network-wired"},            // a feeder among a consumption calculation's results
    {2402, "applications-engineering"}, // insulators
    {2403, "applications-engineering"}, // fittings
    {2494, "uninterruptible-power-supply"},  // the inventory's class of voltage transformers
    {2496, "color-select"},             // colouring by voltage
    {2501, "applications-graphics"},    // colouring by source
    {2502, "edit-select-all"},          // unbound figures marked
    {2504, "system-users"},             // colouring by service
    {2505, "system-search"},            // unbound figures selected
    {2629, "x-office-calendar"},        // the work journal
    {2631, "task-due"},                 // measures
    {2632, "mail-send-receive"},        // electric couplings updated, causes
    {2751, "system-shutdown"},          // a switch of any kind
    {2752, "preferences-system"},       // setup
    {2884, "edit-find"},                // search
    {4038, "view-restore"},             // the normal view mode
    {4742, "dialog-warning"},           // a legend's warning on a layer
    {4743, "document-properties"},      // a legend's layer settings button
};

// Object kinds by family, by type code. The picture of a type is at
// 2369 + code below 1000 and at 3369 - code from 1000 on, as the object
// services number them: the unknown type (0) and the power net (1000) share
// 2369, which shows the net, the root of every catalogue and list of nets.
struct TTypeRow {
  int First, Last;
  const char* Name;
};
constexpr TTypeRow kTypePictures[] = {
    {1, 10, "network-wired"},     // lines by voltage
    {11, 11, "network-server"},   // substation
    {12, 12, "package-x-generic"},
    {13, 13, "user-trash"},
    {15, 18, "network-wired"},
    {21, 23, "ac-adapter"},       // power stations
    {26, 27, "weather-showers"},  // pump station, well
    {30, 30, "view-more-horizontal"},
    {31, 31, "mark-location"},    // support
    {32, 32, "media-record"},     // cable muff
    {42, 45, "view-more-horizontal"},  // spans and segments
    {50, 50, "video-display"},    // dispatch device
    {51, 51, "drive-multidisk"},  // power construction
    {52, 52, "mark-location"},    // portal
    {53, 55, "view-grid"},        // sections and cells
    {56, 56, "audio-card"},       // RF filter
    {57, 58, "uninterruptible-power-supply"},
    {59, 59, "audio-card"},
    {60, 60, "applications-engineering"},
    {61, 64, "uninterruptible-power-supply"},  // transformers
    {65, 69, "battery"},          // reactors, capacitors, control
    {71, 82, "system-shutdown"},  // switches
    {89, 89, "security-high"},    // protection
    {90, 90, "power-profile-performance"},  // meter
    {91, 91, "view-more-horizontal"},       // cable
    {92, 92, "network-wired"},              // cable line
    {101, 101, "battery"},
    {102, 103, "uninterruptible-power-supply"},
    {104, 107, "applications-engineering"},
    {108, 109, "security-high"},
    {110, 110, "view-app-grid"},  // grounding mat
    {111, 111, "view-grid"},
    {112, 112, "security-high"},
    {113, 113, "system-shutdown"},
    {1000, 1000, "network-workgroup"},  // power net
    {1001, 1001, "user-home"},          // consumer
    {1002, 1005, "system-run"},         // machines
};

const std::map<int, QString>& Table() {
  static const std::map<int, QString> table = [] {
    std::map<int, QString> t;
    for (const TThemeRow& row : kCommandPictures) t[row.Index] = QString::fromLatin1(row.Name);
    // A command's picture wins over an object kind's at the same index.
    for (const TTypeRow& row : kTypePictures)
      for (int code = row.First; code <= row.Last; ++code)
        t.emplace(code < 1000 ? code + 2369 : 3369 - code, QString::fromLatin1(row.Name));
    return t;
  }();
  return table;
}

// The theme's 16 pixel file of a name: the full-colour picture when there
// is one, else the symbolic one.
QString ThemeFile(const QString& name) {
  static const QStringList kKinds = {QStringLiteral("actions"),    QStringLiteral("apps"),
                                     QStringLiteral("categories"), QStringLiteral("devices"),
                                     QStringLiteral("emblems"),    QStringLiteral("mimetypes"),
                                     QStringLiteral("places"),     QStringLiteral("status"),
                                     QStringLiteral("legacy")};
  QStringList roots = QIcon::themeSearchPaths();
  roots << QStringLiteral("/usr/share/icons");
  for (const QString& root : roots) {
    const QDir theme(QDir(root).filePath(QStringLiteral("Adwaita/16x16")));
    if (!theme.exists()) continue;
    for (const QString& suffix : {QStringLiteral(".png"), QStringLiteral("-symbolic.symbolic.png")})
      for (const QString& kind : kKinds) {
        const QString file = theme.filePath(kind + QLatin1Char('/') + name + suffix);
        if (QFile::exists(file)) return file;
      }
  }
  return {};
}

}  // namespace

QString ThemePictureName(int index) {
  const auto& table = Table();
  const auto it = table.find(index);
  return it == table.end() ? QString() : it->second;
}

QImage ThemePicture(int index) {
  const QString name = ThemePictureName(index);
  if (name.isEmpty()) return {};
  // Read once per name: trees ask for the same pictures over and over.
  static std::mutex lock;
  static std::map<QString, QImage> read;
  std::lock_guard<std::mutex> guard(lock);
  auto it = read.find(name);
  if (it == read.end()) {
    QImage image;
    if (const QString file = ThemeFile(name); !file.isEmpty() && image.load(file)) {
      image = image.convertToFormat(QImage::Format_ARGB32);
      if (image.size() != QSize(16, 16))
        image = image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    it = read.emplace(name, image).first;
  }
  return it->second;
}

std::vector<int> ThemePictureIndices() {
  std::vector<int> indices;
  for (const auto& [index, name] : Table()) indices.push_back(index);
  return indices;
}

}  // namespace tavex
