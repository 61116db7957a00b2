// The built program as Windows and Explorer see it: a window program (no console opens beside it),
// with its icon, its version record (Properties, Details) and its manifest, read back with the
// system's own calls.
#include "test_support.h"

#include <QFile>
#include <QTest>

#include <windows.h>

#include <shellapi.h>

namespace {

// Each call rebuilds the same path from the build's macro; both the file read by hand and the
// module loaded as data use it. A host path such as "/build/app.exe" becomes "Z:/build/app.exe",
// while a path already starting with a drive letter is returned as it is.
QString program()
{
    // Built on the host: under Wine the host's "/" is the drive Z:.
    QString path = QStringLiteral(DRAVINA_FILES_BINARY);
    if (path.startsWith(u'/'))
        path.prepend(QStringLiteral("Z:"));
    return path;
}

// On Windows wchar_t is 16 bits, so QString's UTF-16 buffer can be passed as it is. The pointer
// lives only as long as `text`: wide(program()) is valid until the end of the enclosing call, so
// it may be passed straight into a call but never stored.
const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A resource of the program as bytes; empty when it has none.
QByteArray resource(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    // FindResourceW takes the name before the type, the opposite of this function's parameter
    // order.
    HRSRC found = ::FindResourceW(module, name, type);
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(module, found);
    // A failed load gives null and so an empty result. QByteArray copies the module's bytes, so
    // the result stays valid after module_ is freed.
    const void *data = loaded ? ::LockResource(loaded) : nullptr;
    return data ? QByteArray(static_cast<const char *>(data), qsizetype(::SizeofResource(module, found)))
                : QByteArray();
}

} // namespace

// The resource checks share one module, loaded as data in initTestCase; aWindowProgram reads the
// file's headers directly instead.
class TestProgramResources : public QObject {
    Q_OBJECT
private slots:
    void aWindowProgram();
    void iconAtEverySize();
    void versionRecord_data();
    void versionRecord();
    void manifest_data();
    void manifest();

private:
    // Null until initTestCase loads it; a failed load fails initTestCase, so no later slot runs on
    // a null module.
    HMODULE module_ = nullptr;

private slots:
    void initTestCase()
    {
        // These flags map the program only to read its resources: none of its code runs and its
        // imports are not loaded.
        module_ = ::LoadLibraryExW(wide(program()), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        QVERIFY2(module_, qPrintable(program()));
    }
    void cleanupTestCase()
    {
        if (module_)
            ::FreeLibrary(module_);
    }
};

void TestProgramResources::aWindowProgram()
{
    QFile file(program());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The DOS header and the NT headers must both lie within these first bytes; the size check
    // below enforces that before the NT headers are cast.
    const QByteArray head = file.read(4096);
    const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(head.constData());
    QCOMPARE(dos->e_magic, WORD(IMAGE_DOS_SIGNATURE));
    // e_lfanew is the file offset of the NT headers, and all of the 64-bit headers must fit in
    // what was read. For example, offset 0x80 plus 264 bytes ends at byte 392, well within 4096.
    QVERIFY(dos->e_lfanew > 0 && qsizetype(dos->e_lfanew) + qsizetype(sizeof(IMAGE_NT_HEADERS64)) <= head.size());
    const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS64 *>(head.constData() + dos->e_lfanew);
    QCOMPARE(nt->Signature, DWORD(IMAGE_NT_SIGNATURE));
    // The GUI subsystem is what keeps Windows from opening a console beside the program.
    QCOMPARE(nt->OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
}

void TestProgramResources::iconAtEverySize()
{
    // The icon group: a header of three words, then an entry of 14 bytes per picture.
    const QByteArray group = resource(module_, RT_GROUP_ICON, MAKEINTRESOURCEW(1));
    // The six-byte header must be present before its three words are read.
    QVERIFY(group.size() >= 6);
    const auto words = reinterpret_cast<const WORD *>(group.constData());
    QCOMPARE(words[1], WORD(1)); // an icon, not a cursor
    const int count = words[2];
    // The size must match exactly: three pictures need 6 + 3 × 14 = 48 bytes. This also keeps
    // every read in the loop inside the block.
    QCOMPARE(group.size(), 6 + 14 * count);
    QList<int> sizes;
    for (int i = 0; i < count; ++i) {
        // The first byte of each entry is the width. A byte cannot hold 256, so 0 stands for 256.
        const int width = quint8(group[6 + 14 * i]);
        sizes << (width == 0 ? 256 : width);
    }
    // Each listed size must be present; extra sizes and repeated widths pass.
    for (const int wanted : {16, 24, 32, 48, 64, 256})
        QVERIFY2(sizes.contains(wanted), qPrintable(QStringLiteral("no %1 pixels in the icon").arg(wanted)));
    // Explorer and the taskbar take the program's first icon.
    QVERIFY(::ExtractIconExW(wide(program()), -1, nullptr, nullptr, 0) >= 1);
}

void TestProgramResources::versionRecord_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("ProductName") << "ProductName"
                                 << "Dravina Files";
    QTest::newRow("ProductVersion") << "ProductVersion" << DRAVINA_VERSION;
    QTest::newRow("FileVersion") << "FileVersion" << DRAVINA_VERSION;
    QTest::newRow("OriginalFilename") << "OriginalFilename"
                                      << "dravina-files.exe";
    QTest::newRow("CompanyName") << "CompanyName"
                                 << "Vindrasco";
    QTest::newRow("FileDescription") << "FileDescription"
                                     << "Dravina Files: l'elenco dei nomi dei file di una cartella";
    QTest::newRow("LegalCopyright") << "LegalCopyright"
                                    << "Copyright 2026 Dravina Files developers. GPL-3.0-or-later";
}

void TestProgramResources::versionRecord()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    DWORD ignored = 0;
    // This is the byte size of the whole version record, and 0 when the file has none; the call
    // sets `ignored` to zero.
    const DWORD size = ::GetFileVersionInfoSizeW(wide(program()), &ignored);
    QVERIFY(size > 0);
    QByteArray info(size, '\0');
    QVERIFY(::GetFileVersionInfoW(wide(program()), 0, size, info.data()));
    // The numbers: major, minor, revision, as the window's caption shows them.
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT fixedSize = 0;
    // The root query "\\" yields the fixed binary part of the record.
    QVERIFY(::VerQueryValueW(info.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixedSize) && fixed);
    // A missing part becomes an empty string, which toUInt turns into 0, so "1.4" checks the
    // revision against 0. For "1.4.2" the expected words are 1 and 4 in dwFileVersionMS and 2 in
    // the high word of dwFileVersionLS; a fourth part is never checked.
    const QStringList parts = QStringLiteral(DRAVINA_VERSION).split(u'.');
    QCOMPARE(uint(HIWORD(fixed->dwFileVersionMS)), parts.value(0).toUInt());
    QCOMPARE(uint(LOWORD(fixed->dwFileVersionMS)), parts.value(1).toUInt());
    QCOMPARE(uint(HIWORD(fixed->dwFileVersionLS)), parts.value(2).toUInt());
    // Only the major and minor words of the product version must match the file version.
    QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));
    // The texts, in the language the translation table names.
    struct Translation {
        WORD language;
        WORD codePage;
    } *translation = nullptr;
    UINT translationSize = 0;
    // The translation table is a list of language and code-page word pairs; only the first pair is
    // read and used.
    QVERIFY(::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation),
                             &translationSize)
            && translationSize >= sizeof(Translation));
    QCOMPARE(translation->language, WORD(0x0410)); // Italian
    // The lookup path is built from the first translation pair. Language 0x0410 with code page
    // 1252 gives "\StringFileInfo\041004e4\ProductName".
    const QString at = QStringLiteral("\\StringFileInfo\\%1%2\\%3")
                           .arg(translation->language, 4, 16, QLatin1Char('0'))
                           .arg(translation->codePage, 4, 16, QLatin1Char('0'))
                           .arg(key);
    wchar_t *text = nullptr;
    UINT length = 0;
    QVERIFY2(::VerQueryValueW(info.data(), wide(at), reinterpret_cast<void **>(&text), &length) && text,
             qPrintable(at));
    // Without a length, fromWCharArray reads up to the terminating null.
    QCOMPARE(QString::fromWCharArray(text), value);
}

// Each row is text that must appear verbatim in the manifest. The brackets in some rows require
// the value to stand alone inside its element.
void TestProgramResources::manifest_data()
{
    QTest::addColumn<QString>("part");
    QTest::newRow("runs as its user") << R"(level="asInvoker")";
    QTest::newRow("long paths")
        << "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true<";
    QTest::newRow("DPI per monitor, as Qt sets it") << ">PerMonitorV2<";
    QTest::newRow("Windows 7") << "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}";
    QTest::newRow("Windows 8") << "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}";
    QTest::newRow("Windows 8.1") << "{1f676c76-80e1-4239-95bb-83d0f6d0da78}";
    QTest::newRow("Windows 10 and 11") << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
}

void TestProgramResources::manifest()
{
    QFETCH(QString, part);
    // The manifest with id 1 is read as UTF-8. A missing manifest gives empty text, so every row
    // fails and prints that text.
    const QString text = QString::fromUtf8(resource(module_, RT_MANIFEST, MAKEINTRESOURCEW(1)));
    QVERIFY2(text.contains(part), qPrintable(text));
}

DVF_TEST_CLASS(TestProgramResources);
#include "tst_app_win.moc"
