#pragma once
// The application's help: a folder of HTML pages opened in the desktop's
// browser with xdg-open. The help file name the plug-in sets
// (".../TavexPower.chm") names that folder: the path itself when it is a
// folder, else the same path without ".chm". A topic is a page of the folder
// with an optional anchor ("Chapter18-9.htm#pic-18-82"); a topic that names
// no page opens the folder's start page (index.htm or index.html).

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

#include "platform/system/exception.h"

class QPoint;

namespace tavex {

TAVEX_EXCEPTION(EHtmlHelpError, Exception);

// The HTML Help commands in use.
enum : int {
  HH_DISPLAY_TOPIC = 0,
  HH_DISPLAY_TOC = 1,
  HH_DISPLAY_INDEX = 2,
  HH_DISPLAY_TEXT_POPUP = 14,
  HH_TP_HELP_CONTEXTMENU = 16,
  HH_TP_HELP_WM_HELP = 17,
  HH_CLOSE_ALL = 18,
};

// The application's help file name (empty: no help).
void SetApplicationHelpFile(const QString& fileName);
QString ApplicationHelpFile();

// The folder of pages a help file name stands for; empty when there is none.
QString HelpFolderOf(const QString& helpFile);
// The page URL of a topic in a help folder (file: URL with its anchor).
QUrl HelpTopicUrl(const QString& helpFolder, const QString& topic);

// Raises "Файл справки не задан. Вызов справки не возможен." without a help
// file name, and EHtmlHelpError when its pages are not there.
void InitHtmlHelp();
// InitHtmlHelp, then whether pages can be opened at all (xdg-open is there).
bool IsHtmlHelpAvailable();

// Sends a command; the data is the topic or keyword text for the display
// commands, the popup text for the popup. Returns 0 when nothing was shown.
int HtmlHelpCommand(int command, const QVariant& data);
int HtmlHelpDisplayTopic(const QString& topic);
int HtmlHelpShowTopic(const QString& topic);
int HtmlHelpDisplayToc(const QString& topic);
int HtmlHelpDisplayIndex(const QString& keyword);
int HtmlHelpTextPopup(const QPoint& point, const QString& text);
int HtmlHelpContextMenu();
int HtmlHelpWmHelp(const QVariant& data);
// Linux: does nothing. Help pages open in the user's browser, whose windows
// are not ours to close; kept for the help command HELP_QUIT.
void HtmlHelpCloseAll();

// A form's help topic; OnCall may change both before they are used.
class THelpLink {
 public:
  using THelpCallEvent = std::function<void(THelpLink* sender, QString& link, QString& chmFileName)>;

  QString Link() const { return FLink; }
  void SetLink(const QString& link) { FLink = link; }
  QString ChmFileName() const { return FChmFileName; }
  void SetChmFileName(const QString& fileName) { FChmFileName = fileName; }
  THelpCallEvent OnCall;

  void GetHelpLink(QString& link, QString& chmFileName);

 private:
  QString FLink;
  QString FChmFileName;
};

// Web pages and mail through the desktop's programs.
class TGotoWeb {
 public:
  QString Url() const { return FUrl; }
  void SetUrl(const QString& url) { FUrl = url; }

  // Whether there is a program to open web pages with.
  bool IsAnyBrowser() const;
  // The program that opens them (xdg-open), empty when none.
  QString BrowserPath() const;
  bool OpenUrl() const;

 private:
  QString FUrl;
};

// Opens an http, https or mailto URL; false for anything else or when the
// start failed.
bool LaunchBrowser(const QString& url);
// As LaunchBrowser, but raises "Не найден ни один установленный браузер
// Интернет" or "Ошибка запуска браузера Интернет".
void OpenUrlInBrowser(const QString& url);
// Sends the mail with its attachments through the desktop's mail program
// (xdg-email); without one, opens "mailto:" + address in the browser and
// returns false (its exceptions reach the caller).
bool SendMailTo(const QString& recipientName, const QString& address, const QString& subject,
                const QStringList& attachments, const QString& body);

}  // namespace tavex
