// A folder of names that only their bytes tell apart, or that a text view would break or
// reorder: every line reaches the very file it was built from, or the action is refused.
#include "file_actions/form2.h"
#include "main_window/form1.h"
#include "navigation/dir_list.h"
#include "app/desktop.h"
#include "window_fixture.h"
#include "view/rich_text_box.h"

#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Its bytes are all ASCII, so the same value serves as the file's name and, through fromLatin1, as
// the line the listing is expected to show: 251 + 4 = 255 bytes.
const QByteArray Long = QByteArray(251, 'n') + ".txt"; // 255 bytes, the longest a name may be

// Every name of the fixture, by its bytes. Regular files unless said otherwise below.
const QList<QByteArray> FileNames{
    "caf\xe9.txt",
    "caf\xef\xbf\xbd.txt", // invalid UTF-8 beside a real U+FFFD
    "lf\nname.txt",
    "lf\xef\xbf\xbdname.txt", // a line feed beside a real U+FFFD
    "\xff\xfe.txt",
    "\xef\xbf\xbd\xef\xbf\xbd.txt",
    "cr\rname.txt",
    "tab\tname.txt",
    "ls\xe2\x80\xa8x.txt",
    "fdd0\xef\xb7\x90x.txt",
    "rlo\xe2\x80\xaetxt.exe",
    "iso\xe2\x81\xa6x.txt",
    "alone\xe9.txt",
    "plain.txt",
    Long,
};

QString shown(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// O_EXCL makes a name that already exists fail instead of reusing the file, and qFatal then ends
// the whole run, not just the current test; the single byte written keeps the file from being
// empty.
void makeFile(const QByteArray &path)
{
    // The path goes to open() as raw bytes with no QString step between, so names that are not
    // UTF-8 are made exactly as listed.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        qFatal("cannot make %s", path.constData());
    (void)::write(fd, "x", 1);
    ::close(fd);
}

} // namespace

// QtTest runs init before each test function and cleanup after it, so each test gets a fresh
// folder holding every hostile name.
class TestHostileNames : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyFileHasOneLine();
    void actionsReachTheLinesOwnFile_data();
    void actionsReachTheLinesOwnFile();
    void renameKeepsWhatWasNotRetyped_data();
    void renameKeepsWhatWasNotRetyped();
    void foldersThatAreNotText_data();
    void foldersThatAreNotText();
    void typedLinesNamingSpecialFiles_data();
    void typedLinesNamingSpecialFiles();

private:
    // The fixture folder as bytes, to which the raw names are appended with '/'.
    QByteArray folder() const { return QFile::encodeName(dir_->path()); }
    // Puts the caret on the line that reads `text`; false when no line does.
    bool caretOn(Form1 &f, const QString &text);
};

// Fills an empty folder with the fifteen files of FileNames, then a FIFO, a link to plain.txt, a
// link to nothing and a Unix socket, which are the special files the other tests expect to be left
// out or refused.
void TestHostileNames::init()
{
    makeFolder({});
    for (const QByteArray &n : FileNames)
        makeFile(folder() + '/' + n);
    QVERIFY(::mkfifo(folder() + "/pipe", 0600) == 0);
    QVERIFY(::symlink("plain.txt", folder() + "/link.txt") == 0);
    QVERIFY(::symlink("nowhere", folder() + "/dangling.txt") == 0);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray sock = folder() + "/sock";
    // The strict < leaves at least one zero byte, from addr{}, after the copied path; a path too
    // long for sun_path skips the bind, and no socket is made.
    if (size_t(sock.size()) < sizeof addr.sun_path) {
        std::memcpy(addr.sun_path, sock.constData(), size_t(sock.size()));
        QVERIFY(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
    }
    ::close(s);
    // Cleared so that a copy left by an earlier test cannot pass for one made here; the refusal
    // check looks for the format's absence.
    QGuiApplication::clipboard()->clear();
}

void TestHostileNames::cleanup()
{
    // leaveFolder runs first, before the folder's removal below.
    leaveFolder();
    // QTemporaryDir cannot remove names that are not UTF-8: rm works on the bytes.
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), dir_->path()});
}

// Line starts are counted in the text as it stands, each line's length plus 2 for its CRLF: with
// lines "a.txt" and "b.txt", "b.txt" starts at 5 + 2 = 7. The first matching line wins, so with
// twins the caret lands on the first of them.
bool TestHostileNames::caretOn(Form1 &f, const QString &text)
{
    const QStringList lines = f.RichTextBox1->text().split(QStringLiteral("\r\n"));
    qint32 pos = 0;
    for (const QString &l : lines) {
        if (l == text) {
            f.RichTextBox1->setSelStart(pos);
            return true;
        }
        pos += qint32(l.size()) + 2;
    }
    return false;
}

void TestHostileNames::everyFileHasOneLine()
{
    auto f = open();
    QStringList lines = f->RichTextBox1->text().split(QStringLiteral("\r\n"));
    // The listing ends with CRLF, so the split leaves one empty string last; it is removed here so
    // that only real lines are counted.
    QCOMPARE(lines.takeLast(), QString());
    // The regular files and the link to one; not the FIFO, the socket or the dangling link.
    QCOMPARE(lines.size(), FileNames.size() + 1);
    QVERIFY(lines.contains(QStringLiteral("link.txt")));
    for (const QString &l : std::as_const(lines)) {
        for (QChar c : l) {
            const char16_t u = c.unicode();
            // No line may hold a control character below 0x20 or any of the four code points
            // checked here; each of them would break the line, split it or reorder it.
            QVERIFY2(u >= 0x20 && u != 0x2028 && u != 0xFDD0 && u != 0x202E && u != 0x2066, qPrintable(l));
        }
    }
    // Nothing that reorders text is shown: the spoof reads as what it is.
    QVERIFY(lines.contains(shown("rlo\uFFFDtxt.exe")));
    // A bare "x.txt" line could only come from one of the names ending in "x.txt" being cut at the
    // character before it.
    QVERIFY(!lines.contains(QStringLiteral("x.txt")));
}

void TestHostileNames::actionsReachTheLinesOwnFile_data()
{
    QTest::addColumn<QString>("line");
    // For the three twin rows, untouched lists both files that read alike; both must still exist
    // after the refused rename.
    QTest::addColumn<QByteArray>("name"); // the file the line must reach; empty: refused (twins)
    QTest::addColumn<QByteArrayList>("untouched");
    QTest::newRow("invalid byte beside a real U+FFFD")
        << shown("caf\uFFFD.txt") << QByteArray() << QByteArrayList{"caf\xe9.txt", "caf\xef\xbf\xbd.txt"};
    QTest::newRow("line feed beside a real U+FFFD")
        << shown("lf\uFFFDname.txt") << QByteArray() << QByteArrayList{"lf\nname.txt", "lf\xef\xbf\xbdname.txt"};
    QTest::newRow("two invalid bytes beside two U+FFFD")
        << shown("\uFFFD\uFFFD.txt") << QByteArray() << QByteArrayList{"\xff\xfe.txt", "\xef\xbf\xbd\xef\xbf\xbd.txt"};
    QTest::newRow("carriage return") << shown("cr\uFFFDname.txt") << QByteArray("cr\rname.txt") << QByteArrayList{};
    QTest::newRow("tab") << shown("tab\uFFFDname.txt") << QByteArray("tab\tname.txt") << QByteArrayList{};
    QTest::newRow("U+2028") << shown("ls\uFFFDx.txt") << QByteArray("ls\xe2\x80\xa8x.txt") << QByteArrayList{};
    QTest::newRow("U+FDD0") << shown("fdd0\uFFFDx.txt") << QByteArray("fdd0\xef\xb7\x90x.txt") << QByteArrayList{};
    QTest::newRow("right-to-left override")
        << shown("rlo\uFFFDtxt.exe") << QByteArray("rlo\xe2\x80\xaetxt.exe") << QByteArrayList{};
    QTest::newRow("isolate") << shown("iso\uFFFDx.txt") << QByteArray("iso\xe2\x81\xa6x.txt") << QByteArrayList{};
    QTest::newRow("invalid UTF-8, alone")
        << shown("alone\uFFFD.txt") << QByteArray("alone\xe9.txt") << QByteArrayList{};
    // The long name is ASCII, so its line is its bytes read as Latin-1.
    QTest::newRow("255 bytes") << QString::fromLatin1(Long) << Long << QByteArrayList{};
    // The action must reach the link's own path, not plain.txt, which the link points to.
    QTest::newRow("a link to a file") << QStringLiteral("link.txt") << QByteArray("link.txt") << QByteArrayList{};
}

void TestHostileNames::actionsReachTheLinesOwnFile()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, name);
    QFETCH(QByteArrayList, untouched);
    auto f = open();
    QVERIFY2(caretOn(*f, line), qPrintable(line));

    // Open, copy and rename in turn; on a twin line each of the three is refused on its own.
    f->AprFil_Click();
    f->CoFi_Click();
    f->rinomina_Click();
    if (name.isEmpty()) {
        // One text, two files: nothing is opened, copied or renamed, and each refusal is said.
        QVERIFY(desktop_.opened.isEmpty());
        const QMimeData *m = QGuiApplication::clipboard()->mimeData();
        QVERIFY(!m || !m->hasFormat(QStringLiteral("x-special/gnome-copied-files")));
        QVERIFY(!f->loadedForm2() || !f->loadedForm2()->isVisible());
        // Three messages, one for each of the three actions.
        QCOMPARE(desktop_.messages.size(), 3);
        for (const auto &m : std::as_const(desktop_.messages))
            QCOMPARE(m.title, QStringLiteral("Errore: nome non univoco"));
        for (const QByteArray &n : untouched)
            QVERIFY(::access(folder() + '/' + n, F_OK) == 0);
        return;
    }
    QVERIFY(desktop_.messages.isEmpty());
    const QByteArray path = folder() + '/' + name;
    QCOMPARE(desktop_.opened.size(), 1);
    // The opened URL, turned back into bytes, must be the file's exact path, not a path rebuilt
    // from the shown text.
    QCOMPARE(app::filePathBytes(desktop_.opened[0]), path);
    // The clipboard holds "copy", a line feed and the file's encoded URL, in the format file
    // managers read for copied files.
    QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-special/gnome-copied-files")),
             "copy\n" + app::fileUrl(path).toEncoded());

    // The dialog shows the path as the line does, and the rename moves that very file.
    Form2 *dlg = f->loadedForm2();
    QVERIFY(dlg && dlg->isVisible());
    // The dialog's text shows the path as the line reads, while SourcePath holds the real bytes;
    // the rename starts from SourcePath.
    QCOMPARE(dlg->Text1->text(), dir_->path() + u'/' + line);
    QCOMPARE(dlg->SourcePath, path);
    dlg->Text1->setText(dir_->filePath(QStringLiteral("renamed.txt")));
    dlg->Command1_Click();
    QVERIFY(::access(path, F_OK) != 0);
    QVERIFY(QFile::exists(dir_->filePath(QStringLiteral("renamed.txt"))));
    // After the rename the listing is rebuilt with the new name on a line of its own.
    QVERIFY(f->RichTextBox1->text().contains(QStringLiteral("renamed.txt\r\n")));
}

void TestHostileNames::renameKeepsWhatWasNotRetyped_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("from"); // the part of the shown name the user changes
    QTest::addColumn<QString>("to");
    QTest::addColumn<QByteArray>("arrives"); // empty: refused, the file stays
    // Only the retyped part changes: here the extension becomes ".doc" and the invalid byte before
    // it arrives as it was.
    QTest::newRow("the extension only") << shown("alone\uFFFD.txt") << ".txt"
                                        << ".doc" << QByteArray("alone\xe9.doc");
    QTest::newRow("the start only") << shown("alone\uFFFD.txt") << "alone"
                                    << "ALONE" << QByteArray("ALONE\xe9.txt");
    QTest::newRow("a control character kept") << shown("cr\uFFFDname.txt") << "name"
                                              << "nome" << QByteArray("cr\rnome.txt");
    // Retyping the U+FFFD itself replaces the invalid byte, so "alone" + "e" + ".txt" arrives as
    // "alonee.txt".
    QTest::newRow("the replacement character retyped")
        << shown("alone\uFFFD.txt") << shown("\uFFFD") << "e" << QByteArray("alonee.txt");
    // With nothing edited, the target is the source itself, which already exists, so the rename is
    // refused.
    QTest::newRow("nothing changed: the name exists") << shown("alone\uFFFD.txt") << ""
                                                      << "" << QByteArray();
}

void TestHostileNames::renameKeepsWhatWasNotRetyped()
{
    QFETCH(QString, line);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QByteArray, arrives);
    auto f = open();
    QVERIFY(caretOn(*f, line));
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    const QByteArray source = dlg->SourcePath;
    QString typed = dlg->Text1->text();
    if (!from.isEmpty())
        typed.replace(typed.lastIndexOf(from), from.size(), to);
    dlg->Text1->setText(typed);
    dlg->Command1_Click();
    if (arrives.isEmpty()) {
        // A refused rename keeps the dialog, with its title telling why, and the source file stays
        // in place.
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Rinomina file: File già esistente"));
        QVERIFY(::access(source, F_OK) == 0);
        return;
    }
    QVERIFY(::access(source, F_OK) != 0);
    QVERIFY(::access(folder() + '/' + arrives, F_OK) == 0);
}

void TestHostileNames::foldersThatAreNotText_data()
{
    QTest::addColumn<QByteArray>("sub"); // the sub-folder entered, by its bytes
    // The row's text is compared after trimming, so padding around a row's name does not matter.
    QTest::addColumn<QString>("row"); // the text its row shows
    // "caf\xE9" sits beside "caf\uFFFD": two rows that read alike, each entering its own folder.
    QTest::newRow("not UTF-8") << QByteArray("caf\xe9") << shown("caf\uFFFD");
    QTest::newRow("real U+FFFD beside it") << QByteArray("caf\xef\xbf\xbd") << shown("caf\uFFFD");
    QTest::newRow("a TAB") << QByteArray("tab\tdir") << shown("tab\uFFFDdir");
}

void TestHostileNames::foldersThatAreNotText()
{
    QFETCH(QByteArray, sub);
    QFETCH(QString, row);
    // All three sibling folders are made for every row, each holding a file named after the hex of
    // its folder's bytes: "tab\tdir" holds "of 74616209646972.txt". The listing thereby shows
    // which folder was really entered.
    for (const QByteArray &s : {QByteArray("caf\xe9"), QByteArray("caf\xef\xbf\xbd"), QByteArray("tab\tdir")}) {
        QVERIFY(::mkdir(folder() + '/' + s, 0700) == 0);
        makeFile(folder() + '/' + s + "/of " + s.toHex() + ".txt");
    }
    const QByteArray path = folder() + '/' + sub;
    const QString own = "of " + QString::fromLatin1(sub.toHex()) + ".txt";
    // Only the entered folder gets uno.txt, so its listing has two files and the title reads
    // "Presenti:2".
    makeFile(path + "/uno.txt");
    auto f = open();
    int found = -1;
    for (int i = 0; i < f->Dir1->count(); ++i)
        if (f->Dir1->item(i)->text().trimmed() == row && f->Dir1->item(i)->data(Qt::UserRole).toByteArray() == path)
            found = i;
    QVERIFY(found >= 0);
    // Emitting itemActivated does what activating the row in the folder list does.
    emit f->Dir1->itemActivated(f->Dir1->item(found));

    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(f->Dir1->path(), path);
    // The file list must agree with the folder list byte for byte.
    QCOMPARE(f->File1.pathBytes(), path);
    // Sorted listing: "of …" comes before "uno.txt" because 'o' < 'u'.
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), own + "\nuno.txt\n");
    QVERIFY(f->windowTitle().contains(QStringLiteral("Presenti:2")));

    // Acted on from the listing: opened, copied and renamed by their bytes, the folder's included.
    QVERIFY(caretOn(*f, QStringLiteral("uno.txt")));
    f->AprFil_Click();
    QCOMPARE(desktop_.opened.size(), 1);
    QCOMPARE(app::filePathBytes(desktop_.opened[0]), path + "/uno.txt");
    // Opening the folder itself adds a second entry, after the file's.
    f->Adir_Click();
    QCOMPARE(app::filePathBytes(desktop_.opened[1]), path);
    f->rinomina_Click();
    Form2 *dlg = f->loadedForm2();
    QVERIFY(dlg && dlg->isVisible());
    QCOMPARE(dlg->Text1->text(), f->File1.path() + QStringLiteral("/uno.txt"));
    // The new name is typed after the shown form of the folder's path, yet the file must arrive in
    // the folder's real bytes.
    dlg->Text1->setText(f->File1.path() + QStringLiteral("/due.txt"));
    dlg->Command1_Click();
    QVERIFY(desktop_.messages.isEmpty());
    QVERIFY(::access(path + "/due.txt", F_OK) == 0);
    QVERIFY(::access(path + "/uno.txt", F_OK) != 0);
    // After the rename "due.txt" sorts first, because 'd' < 'o'.
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), "due.txt\n" + own + "\n");
}

void TestHostileNames::typedLinesNamingSpecialFiles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::newRow("a FIFO") << "pipe"
                            << "Errore: Errore di accesso al percorso o al file";
    QTest::newRow("a socket") << "sock"
                              << "Errore: Errore di accesso al percorso o al file";
    QTest::newRow("a dangling link") << "dangling.txt"
                                     << "Errore: Impossibile trovare il file";
    QTest::newRow("nothing at all") << "missing.txt"
                                    << "Errore: Impossibile trovare il file";
}

void TestHostileNames::typedLinesNamingSpecialFiles()
{
    // A line the user typed works by its text; what it names is checked by type, never opened.
    QFETCH(QString, typed);
    QFETCH(QString, title);
    auto f = open();
    // The line is typed in, replacing the listing, so it stands for no listed entry and is
    // resolved only by its text.
    f->RichTextBox1->setText(typed + QStringLiteral("\r\n"));
    f->RichTextBox1->setSelStart(0);
    f->AprFil_Click();
    f->CoFi_Click();
    f->rinomina_Click();
    QVERIFY(desktop_.opened.isEmpty());
    QVERIFY(!f->loadedForm2() || !f->loadedForm2()->isVisible());
    // One message for each of the three actions; each title only has to start with the expected
    // one.
    QCOMPARE(desktop_.messages.size(), 3);
    for (const auto &m : std::as_const(desktop_.messages)) {
        QVERIFY2(m.title.startsWith(title), qPrintable(m.title));
        QCOMPARE(m.text, QStringLiteral("Impossibile usare questo file!"));
    }
}

DVF_TEST_CLASS(TestHostileNames);
#include "tst_window_hostile_names.moc"
