#pragma once
// Opening web pages, documents and mail with the desktop's programs:
// xdg-open and xdg-email, started through UiService() with every URL, path
// and address as one argument of its own (no shell, nothing spliced into a
// command line).

#include <QString>
#include <QStringList>

class QUrl;

namespace tavex::ui {

// True for a well-formed http, https or mailto URL, the only ones a web link
// may open.
bool IsWebUrl(const QString& url);
// A plain e-mail address ("name@host"), safe to hand to xdg-email.
bool IsMailAddress(const QString& address);

// Whether xdg-open is there to open anything.
bool CanOpenUrls();
// The program that opens URLs and documents (empty when there is none).
QString UrlOpenerPath();

// Opens a web URL in the user's browser; false for any other scheme, for a
// malformed URL or when the start failed.
bool OpenWebUrl(const QString& url);
// Opens a local file (or folder) with its program; false when it is missing.
bool OpenDocument(const QString& path);
// Whether a file of that name would run as a program when opened (scripts,
// launchers, executables of any system by their extension): documents from
// the database with such a name are not opened.
bool IsExecutableDocumentName(const QString& fileName);
// Opens a file: URL (a page of the help folder, with its #anchor).
bool OpenLocalUrl(const QUrl& url);

// A mail for xdg-email; false when xdg-email is missing, an address is not a
// plain address, an attachment is missing or the start failed.
struct TMailMessage {
  QStringList To;  // addresses
  QString Subject;
  QString Body;
  QStringList Attachments;  // file paths
};
bool CanSendMail();
bool SendMail(const TMailMessage& mail);

}  // namespace tavex::ui
