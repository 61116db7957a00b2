// The stored configuration, from a file of any bytes, through the same door as the window: the
// fault check, then the four options (whole numbers a check box takes), the drive and the
// folder. Then the window's closing writes its state back, with a folder of any bytes, and the
// next load must give back exactly that state.
//
// Input: the length of the folder's path (one byte), the path's bytes, then the file's bytes.
#include "fuzz_support.h"
#include "inherited/controls.h"
#include "navigation/drive_list.h"
#include "settings/store.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <array>
#include <optional>

namespace {

// The window's option boxes; their captions are the store's keys.
std::array<inherited::PressCheckBox *, 4> boxes{};
navigation::DriveListBox *drives = nullptr;
const QString RootDrive = QStringLiteral("/");

// What a load applied to the controls; the folder is the one it lists.
struct Applied {
    std::array<int, 4> options{};
    QString drive;
    std::optional<QByteArray> folder;
};

// The window's defaults: every box unticked, the root's drive, no folder asked for.
void resetControls()
{
    for (auto *box : boxes)
        box->setValue(0);
    drives->setDrive(RootDrive);
}

Applied current(std::optional<QByteArray> folder)
{
    Applied a;
    for (size_t i = 0; i < boxes.size(); ++i)
        a.options[i] = boxes[i]->value();
    a.drive = drives->drive();
    a.folder = std::move(folder);
    return a;
}

// The first key whose value QSettings does not give as text, or nothing: no serialized value got
// past the fault check to be decoded.
std::optional<QString> notText(const QSettings &store)
{
    for (const QString &key : store.allKeys()) {
        // QSettings lists some names it will not read back ("", "a/", "/a"): no value is decoded for
        // them. "@Invalid()", the one form that decodes to nothing, is refused with the others.
        const QVariant v = store.value(key);
        if (!v.isValid())
            continue;
        bool text = v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QStringList;
        if (v.typeId() == QMetaType::QVariantList) {
            text = true;
            for (const QVariant &item : v.toList())
                text = text && item.typeId() == QMetaType::QString;
        }
        if (!text)
            return key + QStringLiteral(": ") + QString::fromLatin1(v.typeName());
    }
    return std::nullopt;
}

// As the window loads the store: nothing from a faulty file, and a value the window cannot take
// ends the load there (the window's guard reports it).
Applied load()
{
    if (settings::storeFault())
        return current(std::nullopt);
    std::optional<QByteArray> folder;
    try {
        QSettings store = settings::openStore();
        if (const auto key = notText(store))
            fuzz::fail(__FILE__, __LINE__, "only text gets past the fault check", *key);
        store.beginGroup(settings::GroupKey);
        for (auto *box : boxes) {
            const auto v = settings::toInt16(settings::textValue(store, box->text(), QStringLiteral("0")));
            if (!v)
                return current(std::nullopt);
            box->setValue(*v);
        }
        for (auto *box : boxes)
            store.setValue(box->text(), QString::number(box->value()));
        store.sync();
        drives->setDrive(settings::textValue(store, settings::DriveKey, RootDrive));
        folder = settings::readPath(store, "/");
    } catch (const inherited::DvfError &) {
    }
    return current(folder);
}

// As the window writes the store when it closes.
void unload(const QByteArray &folder)
{
    settings::setAsideIfFaulty();
    QSettings store = settings::openStore();
    store.beginGroup(settings::GroupKey);
    for (auto *box : boxes)
        store.setValue(box->text(), QString::number(box->value()));
    store.setValue(settings::DriveKey, drives->drive());
    settings::writePath(store, folder);
    store.endGroup();
    store.sync();
}

// A new time for every file written: Qt takes a stored file of the same size and time for one it
// has already read.
void touch(const QString &file)
{
    static qint64 second = 1000000000;
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite)
        || !f.setFileTime(QDateTime::fromSecsSinceEpoch(++second), QFile::FileModificationTime)) {
        std::fprintf(stderr, "cannot set the time of %s\n", qPrintable(file));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    fuzz::startQt((*argv)[0], true);
    // The window's captions, which name the stored options.
    const char *const captions[] = {"Nascondi le estensioni", "Numera i files", "Gruppi di 10",
                                    "Estensioni Minuscolo= Maiuscolo"};
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = new inherited::PressCheckBox(QString::fromUtf8(captions[i]));
    drives = new navigation::DriveListBox(nullptr, [] {
        return QList<fs::Volume>{{QStringLiteral("/"), QString()},
                                 {QStringLiteral("/media/chiavetta"), QStringLiteral("CHIAVETTA")}};
    });
    QDir().mkpath(QFileInfo(settings::storeFile()).path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t pathSize = qMin<size_t>(data[0], size - 1);
    const QByteArray folder(reinterpret_cast<const char *>(data + 1), qsizetype(pathSize));
    const QByteArray file(reinterpret_cast<const char *>(data + 1 + pathSize), qsizetype(size - 1 - pathSize));

    // The store's folder holds the file alone: what an earlier input left beside it goes.
    const QString store = settings::storeFile();
    for (QDirIterator it(QFileInfo(store).path(), QDir::Files | QDir::Hidden); it.hasNext();)
        QFile::remove(it.next());
    {
        QFile out(store);
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(store));
            std::abort();
        }
    }
    touch(store);

    resetControls();
    const bool faulty = settings::storeFault().has_value();
    const Applied first = load();
    // Only a value a check box takes is ever applied, and only from a file without a fault.
    for (const int v : first.options)
        FUZZ_CHECK(v >= 0 && v <= 2);
    if (faulty)
        FUZZ_CHECK((first.options == std::array<int, 4>{}) && first.drive == RootDrive && !first.folder);
    FUZZ_CHECK(drives->findText(first.drive) >= 0);

    // Closed and opened again: the state comes back whole, the folder by its very bytes.
    unload(folder);
    FUZZ_CHECK(!settings::storeFault());
    resetControls();
    const Applied second = load();
    FUZZ_CHECK(second.options == first.options);
    FUZZ_CHECK_EQ(second.drive, first.drive);
    FUZZ_CHECK(second.folder.has_value());
    FUZZ_CHECK_EQ(*second.folder, folder);
    return 0;
}
