// The stored configuration: written at shut-down, brought back on demand.
#include "fs/errno_error.h"
#include "main_window/form1.h"
#include "inherited/guard.h"
#include "navigation/dir_list.h"
#include "navigation/drive_list.h"
#include "view/rich_text_box.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A configuration of a few lines never comes near this; a bigger file is not read at all, as
// reading it would hold the window for seconds.
constexpr qint64 MaxStoreBytes = 1024 * 1024;

// The store's group and keys, named once. The option keys are the check boxes' captions.
const QString GroupKey = QStringLiteral("Settaggio");
const QString DriveKey = QStringLiteral("Drive");
const QString PathKey = QStringLiteral("Path");

QSettings openStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Dravina Files"),
                     QStringLiteral("Dravina Files"));
}

// Where openStore() keeps its file, known without opening it: QSettings reads the whole file
// as soon as it is made.
QString storeFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Dravina Files/Dravina Files.ini");
}

// True when QSettings reads `file` without a fault. Qt keeps a parsed file for the next
// QSettings on the same name and reports a fault only to the first, so a copy of the file
// under a name of its own is parsed.
bool parsesAsSettings(const QString &file)
{
    QFile in(file);
    QTemporaryFile copy;
    if (!in.open(QIODevice::ReadOnly) || !copy.open() || copy.write(in.readAll()) < 0 || !copy.flush())
        return false;
    return QSettings(copy.fileName(), QSettings::IniFormat).status() == QSettings::NoError;
}

// Why the stored configuration cannot be used, or nothing when it can (a missing file is a
// first use). Only a small regular file is ever parsed.
std::optional<inherited::DvfError> storeFault()
{
    const QByteArray path = QFile::encodeName(storeFile());
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::nullopt : std::optional(fs::fromErrno(errno));
    struct stat st;
    const bool statted = ::fstat(fd, &st) == 0;
    const int statErr = errno;
    ::close(fd);
    if (!statted)
        return fs::fromErrno(statErr);
    if (!S_ISREG(st.st_mode))
        return inherited::errorWithDetail(inherited::err::PathFileAccess, QStringLiteral("non è un file"));
    if (st.st_size > MaxStoreBytes)
        return inherited::errorWithDetail(inherited::err::PathFileAccess, QStringLiteral("il file supera 1 MB"));
    if (!parsesAsSettings(storeFile()))
        return inherited::errorWithDetail(inherited::err::PathFileAccess,
                                         QStringLiteral("il file non è una configurazione leggibile"));
    return std::nullopt;
}

// A stored option value as a 16-bit whole number, or nothing.
std::optional<int> toInt16(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767)
        return std::nullopt;
    return v;
}

} // namespace

void Form1::Form_Unload()
{
    inherited::guarded("Form_Unload", [&] {
        // A stored file that cannot be read would also refuse the new values, and a huge one
        // would hold the closing window: it is set aside, kept, and a new one is written.
        if (const auto fault = storeFault(); fault && QFile::exists(storeFile())) {
            // Never over an earlier one set aside.
            QString aside = storeFile() + QStringLiteral(".illeggibile");
            for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
                aside = storeFile() + QStringLiteral(".illeggibile.") + QString::number(n);
            if (!QFile::rename(storeFile(), aside))
                qWarning("Form_Unload: the stored configuration cannot be set aside: %s", qPrintable(fault->description()));
        }
        QSettings store = openStore();
        store.beginGroup(GroupKey);
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.setValue(DriveKey, Drive1->drive());
        store.setValue(PathKey, File1.path());
        store.endGroup();
        store.sync();
    });
    // The temporary file is private data: it goes also when the settings could not be written.
    if (QFile::exists(TempFilePath))
        QFile::remove(TempFilePath);
    if (form2_)
        form2_->close();
}

void Form1::CUC_Click()
{
    if (const auto fault = storeFault()) {
        // Nothing is applied from a file that cannot be read whole.
        desktop_->criticalBox(this, QStringLiteral("Errore: ") + fault->description(),
                              QStringLiteral("Impossibile caricare l'ultima configurazione!"));
        return;
    }
    // A stored value the window cannot take ends the load there, as an error would.
    inherited::guarded("CUC_Click", [&] {
        QSettings store = openStore();
        store.beginGroup(GroupKey);
        for (auto *box : Check2) {
            const auto v = toInt16(store.value(box->text(), QStringLiteral("0")).toString());
            if (!v)
                return;
            box->setValue(*v);   // throws for a value a check box does not take
        }
        for (auto *box : Check2)
            store.setValue(box->text(), QString::number(box->value()));
        store.sync();

        const QString rootDrive = Drive1->driveTextFor(QStringLiteral("/"));
        Drive1->setDrive(store.value(DriveKey, rootDrive).toString());
        // The folder list's change lists the stored folder and points the file list at it.
        Dir1->setPath(store.value(PathKey, QStringLiteral("/")).toString());
        RichTextBox1->setFocus();
    });
}
