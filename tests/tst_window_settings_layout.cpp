// The stored configuration (shut-down, "Carica Ultima Configurazione") and the window layout.
#include "main_window/form1.h"
#include "main_window/layout.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "inherited/units.h"
#include "inherited/errors.h"
#include "window_fixture.h"
#include "view/rich_text_box.h"

#include <QFrame>
#include <QSettings>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QTimer>
#include <QFileInfo>
#include <cmath>

namespace {

using testing::clearStore;
using testing::store;
#ifndef Q_OS_WIN
using testing::settingsFile;
#endif

// The layout over plain numbers; heights are rounded to whole "rows" of 100 twips, as a
// list might round them, to show that later steps follow what was taken.
class FakeIo : public layout::Io {
public:
    QMap<layout::Item, float> v;
    float get(layout::Item i) const override { return v.value(i); }
    bool set(layout::Item i, float value) override
    {
        if (value < 0)
            return false;
        if (i == layout::Item::Dir1Height)
            value = std::floor(value / 100) * 100;
        v[i] = value;
        return true;
    }
};

// Builds the layout state for a window whose client area is sw by sh twips. Every other item holds
// its design value, so the layout tests can trace each step from known numbers. For example, the
// left column is 4700 twips wide and the directory list starts at 810.
FakeIo designIo(float sw, float sh)
{
    using enum layout::Item;
    FakeIo io;
    io.v = {{ScaleWidth, sw},    {ScaleHeight, sh},   {Dir1Width, 4700},    {Dir1Top, 810},      {Dir1Height, 5190},
            {Drive1Height, 345}, {Frame2Height, 465}, {Frame2Width, 13290}, {Frame1Height, 255}, {Frame1Top, 6060},
            {List1Top, 6360},    {List1Height, 960},  {ViewLeft, 4700},     {ViewWidth, 6135},   {ViewHeight, 6435},
            {Label2Width, 75},   {Label2Left, 4740},  {VScroll1Width, 270}, {VScroll1Left, 4890}};
    return io;
}

} // namespace

// Each slot runs against a real Form1 opened through open(). The folder tree in dir_, the store
// helpers and the message log desktop_.messages come from the testing::WindowFixture base, since
// QObject has none of them.
class TestSettingsLayout : public QObject, testing::WindowFixture {
    Q_OBJECT
private slots:
    // Empties the configuration store before each slot, so no slot sees values another one wrote.
    void init();
    void cleanup();
    void closeThenLoadBringsOptionsAndFolderBack();
#ifdef Q_OS_UNIX
    void folderThatIsNotTextComesBack();
#endif
    void firstUseWithAnEmptyStore();
    void badStoredValueStopsAfterTheBoxesBefore();
    void unknownStoredDriveStopsSilently();
    void unreadableStoredDriveIsReportedAndLoadGoesOn();
    void settingsFileKeys();
    void storedPathIsRead_data();
    void storedPathIsRead();
#ifdef Q_OS_UNIX
    void unusableSettingsFile_data();
    void unusableSettingsFile();
#endif
    void storedValueOfAnotherKindIsIgnored_data();
    void storedValueOfAnotherKindIsIgnored();
#ifdef Q_OS_WIN
    void registryTextIsNeverDecoded();
#endif
    void layoutSteps_data();
    void layoutSteps();
    void windowOfTheDesignSize();
    void narrowWindowChangesNothing();

private:
    // Resizes the window so that its client area, not the outer frame, gets exactly w by h pixels.
    void setClientSize(Form1 &f, int w, int h);
};

void TestSettingsLayout::init()
{
    clearStore();
    // The second argument names the folder the window lists when it opens; the later checks find
    // the window in "elsewhere" right after open().
    makeFolder({"kept/a.txt", "kept/b.txt", "elsewhere/z.doc"}, QStringLiteral("elsewhere"));
}

void TestSettingsLayout::cleanup()
{
    // Leaves the fixture folder, which init() built afresh for this slot.
    leaveFolder();
}

// Closing the window writes the options and the folder to the store. A second window starts in
// "elsewhere" and only returns to "kept" once the load command runs, which shows that start-up
// alone does not restore the folder.
void TestSettingsLayout::closeThenLoadBringsOptionsAndFolderBack()
{
    {
        auto f = open();
        f->openFolder(testing::pathBytes(dir_->filePath("kept")));
        f->Check2[1]->setChecked(true);
        f->Check2[2]->setChecked(true);
        f->close();
    }
    auto f = open();
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("elsewhere")));
    f->CUC->trigger();
    QVERIFY(!f->Check2[0]->isChecked());
    QVERIFY(f->Check2[1]->isChecked());
    QVERIFY(f->Check2[2]->isChecked());
    QVERIFY(!f->Check2[3]->isChecked());
    QVERIFY(!f->Timer2->isActive()); // setting the boxes starts no refresh signal
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("kept")));
    QCOMPARE(f->Dir1->path(), dir_->filePath("kept"));
    // The files are numbered because "Numera i files" came back checked. "Gruppi di 10" is also
    // on, but with only two files no group break appears in the text.
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("1 - a.txt\n2 - b.txt\n"));
}

#ifdef Q_OS_UNIX
// The folder is made with mkdir and open on raw bytes. Its name is passed as bytes throughout, and
// the test checks the listing, the stored value and the restored folder byte for byte.
void TestSettingsLayout::folderThatIsNotTextComesBack()
{
    const QByteArray kept = testing::pathBytes(dir_->path()) + "/caf\xe9";
    QVERIFY(::mkdir(kept.constData(), 0700) == 0);
    QVERIFY(::close(::open((kept + "/uno.txt").constData(), O_WRONLY | O_CREAT, 0600)) == 0);
    {
        auto f = open();
        f->openFolder(kept);
        QCOMPARE(f->File1.pathBytes(), kept);
        f->close();
    }
    {
        // Stored so that it comes back exactly, and so that a reader of "Path" alone never takes
        // it for another folder.
        QSettings s = store();
        QVERIFY(!s.contains(QStringLiteral("Settaggio/Path")));
        // The stored value is percent-encoded text. Decoding it must give back exactly the bytes
        // of the folder path, with nothing lost to a text conversion.
        QCOMPARE(QByteArray::fromPercentEncoding(s.value(QStringLiteral("Settaggio/PathBytes")).toString().toLatin1()),
                 kept);
    }
    auto f = open();
    f->CUC->trigger();
    QCOMPARE(f->Dir1->path(), kept);
    QCOMPARE(f->File1.pathBytes(), kept);
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("uno.txt\n"));
    // A folder that is text again is stored as it always was.
    f->openFolder(testing::pathBytes(dir_->filePath("kept")));
    // Once the window is back in a folder whose name is text, closing writes "Path" again and
    // removes the earlier "PathBytes" key, so the two keys never disagree.
    f->close();
    QSettings s = store();
    QCOMPARE(s.value(QStringLiteral("Settaggio/Path")).toString(), dir_->filePath("kept"));
    QVERIFY(!s.contains(QStringLiteral("Settaggio/PathBytes")));
    ::unlink((kept + "/uno.txt").constData());
    ::rmdir(kept.constData());
}
#endif

// With nothing stored, the load sets every option box to unchecked. Check2[0] was checked first to
// prove the load clears it rather than leaves it. The drive and folder go to the root.
void TestSettingsLayout::firstUseWithAnEmptyStore()
{
    auto f = open();
    f->Check2[0]->setChecked(true);
    f->CUC_Click();
    for (auto *box : f->Check2)
        QVERIFY(!box->isChecked());
    QCOMPARE(f->Drive1->drive(), f->Drive1->driveTextFor(testing::pathBytes(QStringLiteral("/"))));
    // The root: "/", or on Windows the root of the drive it chose.
    const QString root = fs::textOf(fs::normalFolder("/"));
    QCOMPARE(f->Dir1->path(), root);
    QCOMPARE(f->File1.path(), testing::asShown(root));
    QSettings s = store();
    s.beginGroup(QStringLiteral("Settaggio"));
    // Four keys exist, one per option box, each written back as "0". No Drive or Path key is added
    // by the load itself.
    QCOMPARE(s.childKeys().size(), 4);
    for (auto *box : f->Check2)
        QCOMPARE(s.value(box->text()).toString(), QStringLiteral("0"));
}

// The option boxes are read in order. The third holds "abc", which is not a number, so the first
// two are applied and the load stops there: the fourth box and the stored folder are never
// applied.
void TestSettingsLayout::badStoredValueStopsAfterTheBoxesBefore()
{
    {
        QSettings s = store();
        s.beginGroup(QStringLiteral("Settaggio"));
        s.setValue(QStringLiteral("Nascondi le estensioni"), QStringLiteral("1"));
        s.setValue(QStringLiteral("Numera i files"), QStringLiteral("1"));
        s.setValue(QStringLiteral("Gruppi di 10"), QStringLiteral("abc"));
        s.setValue(QStringLiteral("Estensioni Minuscolo= Maiuscolo"), QStringLiteral("1"));
        s.setValue(QStringLiteral("Path"), dir_->filePath("kept"));
    }
    auto f = open();
    f->CUC_Click();
    QVERIFY(f->Check2[0]->isChecked());
    QVERIFY(f->Check2[1]->isChecked());
    QVERIFY(!f->Check2[2]->isChecked());
    QVERIFY(!f->Check2[3]->isChecked());
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("elsewhere"))); // folder not touched
    // The load leaves the stored value as it found it and writes nothing in its place.
    QCOMPARE(store().value(QStringLiteral("Settaggio/Gruppi di 10")).toString(), QStringLiteral("abc"));

    // A value a check box does not take stops it the same way.
    store().setValue(QStringLiteral("Settaggio/Gruppi di 10"), QStringLiteral("7"));
    // Clearing the first box and loading again shows that the load ran anew and stopped again at
    // the third box, this time on "7".
    f->Check2[0]->setChecked(false);
    f->CUC_Click();
    QVERIFY(f->Check2[0]->isChecked());
    QVERIFY(!f->Check2[2]->isChecked());
}

// The drive text matches no entry of the window's drive list. The load ends with no message, and
// the folder is not changed.
void TestSettingsLayout::unknownStoredDriveStopsSilently()
{
    store().setValue(QStringLiteral("Settaggio/Drive"), QStringLiteral("/no/such/volume [X]"));
    store().setValue(QStringLiteral("Settaggio/Path"), dir_->filePath("kept"));
    auto f = open();
    f->CUC_Click();
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("elsewhere")));
    QVERIFY(desktop_.messages.isEmpty());
}

void TestSettingsLayout::unreadableStoredDriveIsReportedAndLoadGoesOn()
{
    QTemporaryDir gone;
    const QString start = dir_->filePath("elsewhere");
    // The window is given its own drive list. The third entry is labelled "USB", matching the
    // stored text "<path> [USB]", so the stored drive is known to the list.
    auto f = testing::openWindow(desktop_, {{"/", {}}, {start, {}}, {gone.path(), "USB"}});
    store().setValue(QStringLiteral("Settaggio/Drive"), gone.path() + QStringLiteral(" [USB]"));
    store().setValue(QStringLiteral("Settaggio/Path"), dir_->filePath("kept"));
    // The drive's folder is removed after the window has listed it. Choosing that drive now fails
    // as a drive that cannot be read.
    QVERIFY(gone.remove());
    f->CUC_Click();
    QCOMPARE(desktop_.messages.size(), 1);
    QCOMPARE(desktop_.messages[0].text, QStringLiteral("Controllare il disco!"));
    // After the message, the drive list goes back to the drive last in use, and the load goes on
    // with the stored folder.
    QCOMPARE(f->Drive1->drive(), f->LastDrive);
    // Steps 5 and 6 ran: the stored folder is listed.
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("kept")));
    // No option box was stored, so the defaults apply and the listing is not numbered.
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("a.txt\nb.txt\n"));
}

#ifdef Q_OS_UNIX
// Each row gives a settings file's raw bytes and the title the error box must show when loading
// it.
void TestSettingsLayout::unusableSettingsFile_data()
{
    QTest::addColumn<QByteArray>("content"); // "<dir>": a folder in the file's place
    QTest::addColumn<QString>("title");
    // Valid lines, but far more than a configuration ever holds.
    QByteArray big = "[Settaggio]\nDrive=/\n";
    // Each added key has a different name because it includes the current size. The loop ends only
    // once the file is past 1 MiB (1048576 bytes), so the file is valid but over the cap.
    while (big.size() <= 1024 * 1024)
        big += "Riempitivo" + QByteArray::number(big.size()) + "=0\n";
    QTest::newRow("over 1 MB") << big << "Errore: Errore di accesso al percorso o al file (il file supera 1 MB)";
    QTest::newRow("not a configuration")
        << QByteArray("[Settaggio\nNascondi le estensioni=1\n\x89PNG")
        << "Errore: Errore di accesso al percorso o al file (il file non è una configurazione leggibile)";
    // Qt would decode it as a list of two thousand million texts, and ask for 48 GB.
    QTest::newRow("a serialized value")
        << QByteArray("[Settaggio]\nNumera%20i%20files=0\nDrive=@Variant(\\0\\0\\0\\xByteArray(/x)\n")
        << "Errore: Errore di accesso al percorso o al file (il file non è una configurazione leggibile)";
    QTest::newRow("bytes, as QSettings writes them")
        << QByteArray("[Settaggio]\nNascondi%20le%20estensioni=@ByteArray(1)\n")
        << "Errore: Errore di accesso al percorso o al file (il file non è una configurazione leggibile)";
    QTest::newRow("a folder in its place")
        << QByteArray("<dir>") << "Errore: Errore di accesso al percorso o al file (non è un file)";
}

// A settings file that cannot be used gives exactly one message on load, and nothing is applied.
// On close, the file is moved aside unchanged and a new one is written with the user's current
// options.
void TestSettingsLayout::unusableSettingsFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    // Creates the parent folder first, because the store may not have been written yet in this
    // test run.
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    // The "<dir>" marker asks for a folder to be created at the settings file's path instead of a
    // file.
    if (content == "<dir>") {
        QVERIFY(QDir().mkpath(settingsFile()));
    } else {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // This is the name the unusable file or folder is moved to on close, and the test checks it
    // afterwards.
    const QString aside = settingsFile() + QStringLiteral(".illeggibile");
    {
        auto f = open();
        f->Check2[1]->setChecked(true);
        f->CUC_Click();
        // Said, and nothing applied: the options and the folder stay as the user had them.
        QCOMPARE(desktop_.messages.size(), 1);
        QCOMPARE(desktop_.messages[0].title, title);
        QCOMPARE(desktop_.messages[0].text, QStringLiteral("Impossibile caricare l'ultima configurazione!"));
        QVERIFY(f->Check2[1]->isChecked());
        QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("elsewhere")));
        f->close();
    }
    // Closing keeps the user's options: the unusable file is set aside, whole, and a new one written.
    QVERIFY(QFileInfo(settingsFile()).isFile());
    QSettings s = store();
    // "1" is the checked state Check2[1] had before the window was closed.
    QCOMPARE(s.value(QStringLiteral("Settaggio/Numera i files")).toString(), QStringLiteral("1"));
    if (content == "<dir>") {
        QVERIFY(QFileInfo(aside).isDir());
        // The folder moved aside is removed so the next row starts from no settings file at all.
        QDir(aside).removeRecursively();
    } else {
        QFile kept(aside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), content);
        kept.close();
        QFile::remove(aside);
    }
}

#endif

// Each row is a stored value that is not a plain text: a list, and on Windows registry values of
// other kinds or an oversized text.
void TestSettingsLayout::storedValueOfAnotherKindIsIgnored_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("a list") << QVariant(QStringList{"1", "1"});
#ifdef Q_OS_WIN
    QTest::newRow("a number (REG_DWORD)") << QVariant(1);
    // A text holding a null is written as REG_BINARY.
    QTest::newRow("bytes (REG_BINARY)") << QVariant(QString::fromUtf16(u"1\0", 2));
    // Over the file store's own cap: not read at all.
    QTest::newRow("a text over 1 MiB") << QVariant(QString(600 * 1024, u'1'));
#endif
}

// A value of another kind counts as no value at all. Unlike a text that is not a number, it does
// not stop the load: the box gets its default, the next box its stored "1", and the folder the
// root, all with no message.
void TestSettingsLayout::storedValueOfAnotherKindIsIgnored()
{
    QFETCH(QVariant, value);
    {
        QSettings s = store();
        s.beginGroup(QStringLiteral("Settaggio"));
        s.setValue(QStringLiteral("Nascondi le estensioni"), value);
        s.setValue(QStringLiteral("Numera i files"), QStringLiteral("1"));
        s.setValue(QStringLiteral("Path"), value);
    }
    auto f = open();
    f->Check2[0]->setChecked(true);
    f->CUC_Click();
    // Taken as not stored: the box gets the default, the next one its value, and the folder
    // the root, as when nothing is stored.
    QVERIFY(desktop_.messages.isEmpty());
    QVERIFY(!f->Check2[0]->isChecked());
    QVERIFY(f->Check2[1]->isChecked());
    QCOMPARE(f->File1.pathBytes(), fs::normalFolder("/"));
}

#ifdef Q_OS_WIN
// A registry text that reads as one of Qt's serialized values is text all the same: here an
// option box's value, which Qt would decode (to nothing) and skip, stops the load as any text
// that is not a number does.
void TestSettingsLayout::registryTextIsNeverDecoded()
{
    const QString key = QStringLiteral("Software\\VB and VBA Program Settings\\Dravina Files\\Settaggio");
    // Gives the UTF-16 code units of value followed by one terminating zero unit. The value is
    // written to the registry raw, with no help from QSettings.
    auto text = [](const QString &value) {
        return QByteArray(reinterpret_cast<const char *>(value.utf16()), (value.size() + 1) * 2);
    };
    QVERIFY(testing::writeRegistryValue(key, QStringLiteral("Nascondi le estensioni"), 1, text("1")));
    QVERIFY(testing::writeRegistryValue(key, QStringLiteral("Numera i files"), 1,
                                        text(QStringLiteral("@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x1)"))));
    QVERIFY(testing::writeRegistryValue(key, QStringLiteral("Gruppi di 10"), 1, text("1")));
    auto f = open();
    f->CUC_Click();
    // Only the first box's text is a plain number. The second holds text that only looks like a
    // serialized value, which stops the load before the third box.
    QVERIFY(f->Check2[0]->isChecked());
    QVERIFY(!f->Check2[1]->isChecked());
    QVERIFY(!f->Check2[2]->isChecked()); // the load stopped at the box before
    QVERIFY(desktop_.messages.isEmpty());
}
#endif

// Closing writes seven keys: the four option boxes, the drive, the folder and "Includi le
// sottocartelle". The only option checked, the fourth, is stored as "1".
void TestSettingsLayout::settingsFileKeys()
{
    auto f = open();
    f->Check2[3]->setChecked(true);
    f->close();
#ifdef Q_OS_UNIX
    QFile file(settingsFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(QStringLiteral("[Settaggio]")), qPrintable(text));
#endif
    QSettings s = store();
    s.beginGroup(QStringLiteral("Settaggio"));
    QCOMPARE(s.childKeys().size(), 7);
    QCOMPARE(s.value(QStringLiteral("Estensioni Minuscolo= Maiuscolo")).toString(), QStringLiteral("1"));
    QCOMPARE(s.value(QStringLiteral("Includi le sottocartelle")).toString(), QStringLiteral("0"));
    QCOMPARE(s.value(QStringLiteral("Nascondi le estensioni")).toString(), QStringLiteral("0"));
    QCOMPARE(s.value(QStringLiteral("Drive")).toString(), f->Drive1->drive());
    // The folder is stored in the form the file list shows it, not in dir_'s own form.
    QCOMPARE(s.value(QStringLiteral("Path")).toString(), testing::asShown(dir_->filePath("elsewhere")));
}

void TestSettingsLayout::storedPathIsRead_data()
{
    QTest::addColumn<QString>("form"); // how the folder's path is written in the store
    QTest::newRow("as the program writes it") << "shown";
#ifdef Q_OS_WIN
    QTest::newRow("with \"/\"") << "slash";
    // As any program using the classic per-user settings functions may have left it.
    QTest::newRow("with \"\\\", a small drive letter") << "small drive";
#endif
}

// Writes the folder in the chosen form straight into the store and loads it. Each form must lead
// to the same folder and listing.
void TestSettingsLayout::storedPathIsRead()
{
    QFETCH(QString, form);
    const QString kept = dir_->filePath("kept");
    // "small drive" lower-cases the first character, the drive letter on Windows, and turns the
    // separators into backslashes.
    const QString stored = form == u"shown" ? testing::asShown(kept)
        : form == u"slash"                  ? kept
                                            : QDir::toNativeSeparators(kept.at(0).toLower() + kept.mid(1));
    auto f = open();
    store().setValue(QStringLiteral("Settaggio/Path"), stored);
    f->CUC_Click();
    QVERIFY(desktop_.messages.isEmpty());
    QCOMPARE(f->File1.path(), testing::asShown(dir_->filePath("kept")));
    QCOMPARE(f->RichTextBox1->text().remove(u'\r'), QStringLiteral("a.txt\nb.txt\n"));
}

// steps is the count layout::apply returns. At 4000 twips the window is narrower than the
// 4700-twip left column, and a minimised window is 0 by 0, so neither changes anything. At 700
// twips high only the two width steps are taken.
void TestSettingsLayout::layoutSteps_data()
{
    QTest::addColumn<float>("sw");
    QTest::addColumn<float>("sh");
    QTest::addColumn<int>("steps");
    QTest::newRow("design size") << 13260.0f << 7590.0f << 9;
    QTest::newRow("narrower than the column") << 4000.0f << 7590.0f << 0;
    QTest::newRow("minimised") << 0.0f << 0.0f << 0;
    QTest::newRow("too low") << 13260.0f << 700.0f << 2;
}

void TestSettingsLayout::layoutSteps()
{
    using enum layout::Item;
    QFETCH(float, sw);
    QFETCH(float, sh);
    QFETCH(int, steps);
    // The full state is copied before apply, so a run of zero steps can be checked against it as
    // unchanged.
    FakeIo io = designIo(sw, sh);
    const FakeIo before = io;
    QCOMPARE(layout::apply(io), steps);
    if (steps == 0) {
        QCOMPARE(io.v, before.v);
        return;
    }
    // The view takes all the width right of the 4700-twip column: 13260 - 4700 = 8560 at the
    // design size.
    QCOMPARE(io.get(ViewWidth), sw - 4700);
    QCOMPARE(io.get(Frame2Width), sw);
    if (steps < 9)
        return;
    // 4746 asked, 4700 taken: the rest follows what was taken.
    QCOMPARE(io.get(Dir1Height), 4700.0f);
    // Frame1Top follows the height actually taken: 810 + 4700 = 5510. Then List1Top = 5510 + 255
    // (Frame1Height) = 5765.
    QCOMPARE(io.get(Frame1Top), 5510.0f);
    QCOMPARE(io.get(List1Top), 5765.0f);
    QCOMPARE(io.get(List1Top) + io.get(List1Height), sh);
    QCOMPARE(io.get(Dir1Top) + io.get(ViewHeight), sh);
    // Label2 is centred over the view: (8560 - 75) / 2 + 4700 = 8942.5.
    QCOMPARE(io.get(Label2Left), (8560.0f - 75) / 2 + 4700);
    // The scroll bar sits 10 twips in from the right edge: 13260 - 270 - 10 = 12980.
    QCOMPARE(io.get(VScroll1Left), sw - 270 - 10);
}

void TestSettingsLayout::setClientSize(Form1 &f, int w, int h)
{
    // The outer size minus the client size gives the frame's share, which is added to the size
    // asked for the client.
    const QSize frame = f.size() - f.client()->size();
    f.resize(QSize(w, h) + frame);
    // QTRY_COMPARE waits because the window system may apply the resize later.
    QTRY_COMPARE(f.client()->size(), QSize(w, h));
}

void TestSettingsLayout::windowOfTheDesignSize()
{
    auto f = open();
    // The real window is set to the design size. Each placement is then checked to within one
    // pixel expressed in twips.
    setClientSize(*f, inherited::twipsToPxX(13260), inherited::twipsToPxY(7590));
    const float tpp = float(inherited::twipsPerPixelY());
    QVERIFY(qAbs(inherited::widthTwips(f->RichTextBox1) - 8560) <= tpp);
    QVERIFY(qAbs(inherited::heightTwips(f->Dir1) - 4746) <= tpp);
    QVERIFY(qAbs(inherited::topTwips(f->Frame1) - (inherited::topTwips(f->Dir1) + inherited::heightTwips(f->Dir1)))
            <= tpp);
    const float bottom = f->ScaleHeight();
    // The allowed error is two pixels here, because the bottom is a top plus a height, and each
    // was rounded to whole pixels.
    QVERIFY(qAbs(inherited::topTwips(f->List1) + inherited::heightTwips(f->List1) - bottom) <= 2 * tpp);
    QVERIFY(qAbs(inherited::topTwips(f->RichTextBox1) + inherited::heightTwips(f->RichTextBox1) - bottom) <= 2 * tpp);
    QVERIFY(qAbs(inherited::widthTwips(f->Frame2) - f->ScaleWidth()) <= tpp);
    QVERIFY(qAbs(inherited::leftTwips(f->VScroll1) - (f->ScaleWidth() - 270 - 10)) <= 2 * tpp);
    // A bigger window: the view grows, the left column keeps its width.
    setClientSize(*f, 1200, 700);
    QCOMPARE(f->RichTextBox1->width(), 1200 - f->Dir1->width());
    QCOMPARE(f->RichTextBox1->geometry().bottom(), 699);
}

void TestSettingsLayout::narrowWindowChangesNothing()
{
    auto f = open();
    // The window is first given a size wide enough for the layout to run, so the geometries
    // recorded next come from a completed layout.
    setClientSize(*f, 900, 600);
    const QRect view = f->RichTextBox1->geometry(), list = f->List1->geometry(), dir = f->Dir1->geometry();
    // 4000 twips is narrower than the left column, so layout::apply takes no step and no control
    // moves.
    setClientSize(*f, inherited::twipsToPxX(4000), 600);
    QCOMPARE(f->RichTextBox1->geometry(), view);
    QCOMPARE(f->List1->geometry(), list);
    QCOMPARE(f->Dir1->geometry(), dir);
}

DVF_TEST_CLASS(TestSettingsLayout);
#include "tst_window_settings_layout.moc"
