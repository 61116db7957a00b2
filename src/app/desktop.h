#pragma once
#include "inherited/errors.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <memory>

class QMessageBox;
class QWidget;

namespace app {

// Everything that leaves the program for the desktop goes through here: web pages, files
// and folders opened with their default applications, and message boxes. Tests install a
// recorder instead, so that nothing is started and no box waits for an answer.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    // A critical message box with one OK button.
    virtual void criticalBox(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question with the answers yes and no; true for yes.
    virtual bool questionBox(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The file: URL of a path given by its exact bytes; bytes that are not UTF-8 stay
// percent-encoded (caf%E9.txt), so the URL names that very file.
QUrl fileUrl(const QByteArray &path);
// The bytes of the path a file: URL names (the inverse of fileUrl).
QByteArray filePathBytes(const QUrl &url);
// The folder a user typed or pasted: blanks around it and the quotes a copied path comes in go,
// "~" is the home folder, a file: URL is the path it names. Empty when nothing is left.
QByteArray typedFolder(const QString &typed);
// The path a file: URL names as the system's shell takes it: on Windows its exact UTF-16 code
// units (lone surrogates too) with backslashes, which no URL can carry to the shell.
QString shellPath(const QUrl &url);

#ifdef Q_OS_WIN
// Puts the files on the system's clipboard as Explorer pastes them, a copy: CF_HDROP with the
// exact wide paths, and "Preferred DropEffect". True when the clipboard took them.
bool putFilesOnClipboard(const QList<QByteArray> &paths);
#endif

// The one way an error reaches the user: a critical box whose caption is "Errore: " followed by
// what went wrong, and whose text says what could not be done.
void showError(Desktop &desktop, QWidget *parent, const QString &description, const QString &message);
void showError(Desktop &desktop, QWidget *parent, const inherited::DvfError &error, const QString &message);

// The critical box criticalBox() shows: at least as wide as its caption, so that the cause it
// names is read whole.
std::unique_ptr<QMessageBox> makeCriticalBox(QWidget *parent, const QString &title, const QString &text);
// What a window's caption bar holds besides its text: its icon and buttons, in pixels.
constexpr int CaptionDecorationPx = 140;

class RealDesktop : public Desktop {
public:
    bool openUrl(const QUrl &url) override;
    void criticalBox(QWidget *parent, const QString &title, const QString &text) override;
    bool questionBox(QWidget *parent, const QString &title, const QString &text) override;
};

} // namespace app
