#pragma once
// Form1's member functions, by the file that holds them:
//   form1.cpp               construction: controls, menus, the one place handlers are connected,
//                           Form_Load, the temporary folder, closing
//   form1_listing.cpp       Dravina, the listing build
//   form1_options.cpp       the listing options, the refresh button and its signal, the extension filter
//   form1_navigation.cpp    Drive1_Change, Dir1_Change, the folder reads and their answers
//   form1_caret_line.cpp    PulFile, the file named on the caret line
//   form1_view_commands.cpp the view's mouse and keys, the editing entries of its pop-up menu
//   form1_file_actions.cpp  open the file, show the folder, copy the file, rename (Form2)
//   form1_search.cpp        word search and the hit stepper
//   form1_launchers.cpp     the listing in a text editor, the maker's web pages
//   form1_settings.cpp      Form_Unload, CUC_Click: the stored configuration
//   form1_layout.cpp        Form_Resize
//   form1_print.cpp         Stampa_Click, Anteprima_Click: the listing on paper or in a PDF
//   form1_tree.cpp          the "Elenco" menu: sub-folders included, a folder by its path or dropped
//   form1_reports.cpp       the "Elenco" menu: totals per extension, the listing saved, a CSV,
//                           a saved listing compared with the folder
#include "file_actions/form2.h"
#include "listing/listing_core.h"
#include "navigation/file_list.h"
#include "navigation/folder_loader.h"
#include "navigation/folder_watch.h"
#include "inherited/controls.h"
#include "inherited/errors.h"
#include "app/desktop.h"
#include "fs/private_folder.h"
#include "view/title_throttle.h"
#include "app/wait_dialog.h"
#include "fs/volumes.h"

#include <QInputDialog>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QMenu;
class QMimeData;
class QPrinter;
class QTimer;

namespace common_dialogs {
class PrinterRuntime;
}
namespace printing {
class ListingPrint;
class PrintRun;
struct PageTexts;
} // namespace printing

namespace reports {
class ReportJob;
}
namespace navigation {
class DirListBox;
class DriveListBox;
} // namespace navigation
namespace view {
class RichTextBox;
}

// The program's only long-lived window. It owns every control, menu entry and the fields
// that carry state between handlers.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    struct Services;

    // Creates the controls and menus and runs Form_Load. Throws DvfError when no private
    // temporary folder can be made.
    Form1();
    explicit Form1(const Services &services);
    ~Form1() override;

    // Whether a listing has been shown yet: the start folder's may come before anyone can listen.
    bool hasListed() const { return hasListed_; }

signals:
    // A listing is shown, with its counts in the caption.
    void listed();
    // A print job has ended, printed or not.
    void printEnded();

public:
    // Controls, in creation order.
    inherited::HitStepper *VScroll1 = nullptr;
    inherited::ClickCombo *Combo1 = nullptr;
    navigation::DirListBox *Dir1 = nullptr;
    QFrame *Frame2 = nullptr;
    inherited::ColorButton *Command2 = nullptr;
    QLineEdit *Text2 = nullptr;
    QLineEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    inherited::ColorButton *Command1 = nullptr;
    std::array<inherited::PressCheckBox *, 4> Check2{};
    QTimer *Timer2 = nullptr;
    inherited::ReleaseListBox *List1 = nullptr;
    QTimer *Timer1 = nullptr;
    view::RichTextBox *RichTextBox1 = nullptr;
    navigation::FileListBox File1; // never shown
    navigation::DriveListBox *Drive1 = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    inherited::AutoLabel *Label2 = nullptr;

    // Menu tree: the menu bar, and `testo`, the parent of the pop-up menu.
    QAction *awp = nullptr, *Adir = nullptr, *CUC = nullptr, *about = nullptr;
    // After the four, the menu of what goes further: sub-folders, a folder by its path, printing.
    QMenu *Elenco = nullptr;
    QAction *Sottocartelle = nullptr, *VaiCartella = nullptr, *Stampa = nullptr, *Anteprima = nullptr;
    QAction *Riepilogo = nullptr, *SalvaElenco = nullptr, *EsportaCsv = nullptr, *Confronta = nullptr;
    QMenu *testo = nullptr;
    QAction *Stutto = nullptr, *Copia = nullptr, *Incolla = nullptr, *due = nullptr, *rinomina = nullptr,
            *CoFi = nullptr, *AprFil = nullptr, *sepa = nullptr, *CerEv = nullptr;

    // The refresh button's colours: at rest, and while an option waits for a rebuild.
    static constexpr quint32 RefreshRestColor = 14737632; // &HE0E0E0
    static constexpr quint32 RefreshSignalColor = 12632319; // &HC0C0FF

    // Window-level fields.
    QString AppCaption;
    QString TempFilePath;
    QString LastDrive;
    bool KeepExtList = false; // empty, or 1 after a pick in the extension list
    std::optional<qint32> SavedSelStart;
    std::optional<qint32> RestoreSelStart;
    bool ExtHidden = false; // empty, or 1 when the listing cut extensions
    QString EntryPath;

    // Public procedures.
    void Dravina();
    // Sets the folder list's path: lists `folder` (made absolute and clean) as a folder change.
    void openFolder(const fs::Path &folder,
                    navigation::FolderLoader::Purpose purpose = navigation::FolderLoader::Purpose::Open);
    void PulFile();
    QString GetTempDir();
    Form2 *form2(); // loads the rename dialog when it is not loaded
    Form2 *loadedForm2() const { return form2_; }
    app::Desktop &desktop() const { return *desktop_; }
    // A folder read is under way: its listing comes when it answers.
    bool isReading() const { return loader_->isWaiting(); }
    // What tells the window that the listed folder changed on disk.
    navigation::FolderWatch *folderWatch() const { return watch_; }

    // Handlers.
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void CUC_Click();
    void Check2_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void Timer2_Timer();
    void Command1_Click();
    void List1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void Drive1_Change();
    void Dir1_Change();
    void RichTextBox1_MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);
    void RichTextBox1_DblClick();
    void RichTextBox1_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void RichTextBox1_KeyPress(int charCode);
    void Stutto_Click();
    void Copia_Click();
    void Incolla_Click();
    void Command2_Click();
    void Text2_KeyDown(int keyCode, Qt::KeyboardModifiers shift);
    void MarkWordHits(view::RichTextBox &box, const QString &word, quint32 hitColor);
    void Combo1_Click();
    void VScroll1_Change();
    void awp_Click();
    void Timer1_Timer();
    void CerEv_Click();
    void about_Click();
    void AprFil_Click();
    void Adir_Click();
    void CoFi_Click();
    void rinomina_Click();
    void Stampa_Click();
    void Anteprima_Click();
    void Sottocartelle_Click();
    void VaiCartella_Click();
    void Riepilogo_Click();
    void SalvaElenco_Click();
    void EsportaCsv_Click();
    void Confronta_Click();
    // A job of the four above under way: its result comes when it ends.
    bool isReporting() const;

    // Whether listings hold the whole tree below the folder.
    bool includesSubfolders() const;
    // The box "Vai alla cartella…" shows while it is open; null otherwise.
    QInputDialog *goToFolderBox() const { return goToBox_; }
    // Lists the folder a file manager dropped on the window.
    bool dropFolder(const QMimeData *data);

    // A print job is being painted.
    bool isPrinting() const;
    // The printer the print commands use, with the choices made in their dialogs; null until the
    // first print command.
    QPrinter *listingPrinter() const { return printer_.get(); }
    // The preview shows at most this many pages: Qt's preview paints every page it is given.
    static constexpr int PreviewPages = 100;

    // The inner area the layout works in, and its size in twips.
    QWidget *client() const { return client_; }
    float ScaleWidth() const;
    float ScaleHeight() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createControls(const fs::VolumeSource &volumes);
    void createMenus();
    void connectHandlers();
    void showStartFolder();
    void resetForBuild();
    // The caption with the last listing's counts.
    QString countsCaption() const;
    void buildListing();
    void folderLoaded(const fs::Path &folder, const fs::FolderContents &contents,
                      navigation::FolderLoader::Purpose purpose);
    void folderFailed(const fs::Path &folder, const inherited::DvfError &error,
                      navigation::FolderLoader::Purpose purpose);
    void driveFailed(const inherited::DvfError &e);
    // A folder that could not be read leaves the listing as it was: its folder is watched again.
    void restoreWatch();
    static bool isGone(const inherited::DvfError &error);
    // Hands `url` to the desktop; when the system has no program for it, says `cannot`.
    void launch(const QUrl &url, const QString &cannot);
    // Runs `action` with the caret line's file once it is known to be a file that can be used;
    // the check may wait for a file system, off the window's thread.
    void withCaretEntry(std::function<void(const fs::Path &file)> action);
    // The same for a file named otherwise.
    void withUsableFile(const fs::Path &file, std::function<void(const fs::Path &file)> action);
    void sendKeyToView(int key);
    void popUpViewMenu(QPoint globalPos);
    void applyViewMenuRules();
    void reportFolderError(const inherited::DvfError &e);
    // The print commands' printer, made from the current printer on first use; throws DvfError
    // when no printer is installed.
    QPrinter &printJobPrinter();
    // The same for a command: null, once the error has been shown, when no printer is installed.
    QPrinter *printerForCommand();
    void adoptChosenPrinter(const QPrinter &printer);
    printing::PageTexts pageTexts() const;
    // The listing as the view holds it, or `other` lines in its place (a comparison's list).
    std::shared_ptr<const printing::ListingPrint> layOutListing(QPrinter &printer, bool selectionOnly,
                                                                const std::optional<QString> &other = {});
    void startPrint(QPrinter &printer, bool selectionOnly, const std::optional<QString> &other = {});
    void printFinished(int outcome, const QString &failure);
    void stopPrinting();
    void forgetOneJobChoices();
    // The walk of a tree under way: its counts in the caption.
    void showWalkProgress();
    void reportSkipped(const fs::FolderContents &contents);
    // The reports: a file chosen in the open or save dialog (empty when none), a job off the
    // window's thread, and the lists of a comparison saved or printed.
    QString askFile(bool save, const QString &title, const QString &filter, const QString &defExt);
    void runReport(const QString &title, std::function<std::function<void()>(fs::WalkControl &)> work);
    // Walks a folder (its tree when `tree`), with every file's facts when `facts`; safe on any thread.
    using FactsWalk =
        std::function<fs::FolderContents(const fs::Path &folder, bool tree, bool facts, fs::WalkControl &)>;
    FactsWalk factsWalk() const;
    void saveText(const QString &title, const QString &text);
    // The print dialog, then a job of the listing as the view holds it, or of `other` lines.
    void printThroughDialog(const std::optional<QString> &other = {});
    void reportWritten(const QString &path, int outcome, const QString &why);

    std::unique_ptr<app::Desktop> ownDesktop_;
    std::unique_ptr<fs::PrivateFolder> tempFolder_; // this window's own, for dvftmp.txt
    view::TitleThrottle *captions_ = nullptr;
    app::Desktop *desktop_ = nullptr;
    QWidget *client_ = nullptr;
    QPointer<Form2> form2_;
    bool unloaded_ = false;
    // The file PulFile found for the caret line, by its exact bytes, and whether the line's
    // text stood for more than one file of the folder.
    QByteArray entryBytes_;
    bool entryTwins_ = false;
    navigation::FolderLoader *loader_ = nullptr;
    navigation::FolderWatch *watch_ = nullptr;
    background::Limits waits_;
    // One dialog per wait: "Annulla" gives up the wait its dialog names, and a wait's end hides
    // its own dialog alone.
    app::WaitDialog *folderWaitDialog_ = nullptr; // a folder read
    app::WaitDialog *fileWaitDialog_ = nullptr; // the caret line's file, before an action
    QPointer<background::Wait> actionWait_; // a caret-line action waiting for its file
    // What the last build was made from (options, filter, the file list's names and folder), to
    // find a line's file.
    listing::Input lastBuild_;
    fs::Path lastBuildFolder_;
    // Why the start folder could not be shown; said once the window is loaded.
    std::optional<inherited::DvfError> startError_;
    fs::Path startArgument_;
    std::function<void(const QString &problem)> reportStartProblem_;
    bool argumentRefused_ = false; // the home folder is listed in its place
    bool hasListed_ = false;
    // Printing.
    common_dialogs::PrinterRuntime *printers_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
    QPointer<printing::PrintRun> printRun_;
    std::function<bool(QWidget *, QPrinter &, bool)> printDialog_;
    std::function<void(QWidget *, QPrinter &, const std::function<void(QPrinter *)> &, const QString &)> previewDialog_;
    // Sub-folders.
    QTimer *walkProgress_ = nullptr;
    std::function<void(const QString &message)> reportSkipped_;
    QPointer<QInputDialog> goToBox_;
    // Reports.
    QPointer<reports::ReportJob> report_;
    navigation::FolderLoader::TreeReader reportWalk_;
    std::function<QString(QWidget *, bool, const QString &, const QString &, const QString &)> fileDialog_;
    // The counts of the caption, for the printed header.
    qint64 presentCount_ = 0;
    QString shownCount_;
};

struct Form1::Services {
    app::Desktop *desktop = nullptr; // the real desktop when null
    fs::VolumeSource volumes; // the mounted volumes when empty
    navigation::FolderLoader::Reader readFolder; // fs::readFolder when empty
    navigation::FolderLoader::TreeReader walkTree; // fs::walkTree when empty
    // Listings hold the whole tree below the folder from the start.
    bool includeSubfolders = false;
    // The volume a folder read is on, for what its read waits behind: fs::volumeKey when empty.
    navigation::FolderLoader::VolumeOf volumeOf;
    // How long the window waits for a file system before it shows that it waits, and gives up.
    background::Limits waits;
    // The folder named on the command line, listed first and then made the current folder; empty:
    // the current folder is listed.
    fs::Path startFolder;
    // How it is told that the folder named on the command line cannot be listed (the home folder
    // is listed instead): in a box of the window when empty.
    std::function<void(const QString &problem)> reportStartProblem;
    // How it is told which folders of a tree could not be read: in a box of the window when empty.
    std::function<void(const QString &message)> reportSkipped;
    // How the reports walk the listed folder with every file's facts: fs::walkTree when empty.
    navigation::FolderLoader::TreeReader reportWalk;
    // The open or save dialog of the reports (clsComDlg's when empty): the chosen path, or empty.
    std::function<QString(QWidget *owner, bool save, const QString &title, const QString &filter,
                          const QString &defExt)>
        fileDialog;
    // The current printer and the installed ones: the application's when null.
    common_dialogs::PrinterRuntime *printers = nullptr;
    // The print dialog, Qt's when empty: shows the printer's settings, keeps the choices on it
    // and answers whether the user confirmed; "Selezione" is offered when asked.
    std::function<bool(QWidget *owner, QPrinter &printer, bool offerSelection)> printDialog;
    // The print preview, Qt's when empty: `paint` paints the pages on the printer it is given;
    // `title` says how much of the listing the preview shows.
    std::function<void(QWidget *owner, QPrinter &printer, const std::function<void(QPrinter *)> &paint,
                       const QString &title)>
        previewDialog;
};
