#include "reports/whole_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace reports {

namespace {
QString reasonOf(QFileDevice::FileError error, const QString &fallback)
{
    switch (error) {
    case QFileDevice::OpenError:
        return QStringLiteral("non si può creare un file nella sua cartella (permesso negato, o la cartella non c'è)");
    case QFileDevice::WriteError: return QStringLiteral("la scrittura non è riuscita (il disco è pieno?)");
    case QFileDevice::RenameError:
        return QStringLiteral("il file scritto non ha potuto prendere il posto di quello che c'era");
    case QFileDevice::PermissionsError: return QStringLiteral("permesso negato");
    default: return fallback;
    }
}
} // namespace

WholeFile writeWholeFile(const QString &path, const std::function<bool(const Writer &write)> &fill)
{
    WholeFile result;
    if (QFileInfo(path).isDir()) {
        result.why = QStringLiteral("è una cartella");
        return result;
    }
    QSaveFile file(path);
    // Never written in place: where no file can be made beside it, the save fails and what was
    // there stays.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        result.why = reasonOf(file.error(), file.errorString());
        return result;
    }
    bool failed = false;
    qint64 total = 0;
    const Writer write = [&](QByteArrayView bytes) {
        if (failed)
            return false;
        failed = file.write(bytes.data(), bytes.size()) != bytes.size();
        total += bytes.size();
        return !failed;
    };
    const bool whole = fill(write);
    // A write the system took only in part (a disk or a quota full) can pass through Qt's buffer
    // unseen: the file itself must hold every byte before it takes the old one's place.
    if (!failed && whole)
        failed = !file.flush() || file.size() != total;
    if (failed) {
        file.cancelWriting();
        result.why = reasonOf(QFileDevice::WriteError, file.errorString());
        return result;
    }
    if (!whole) {
        file.cancelWriting();
        result.outcome = WholeFile::Outcome::Cancelled;
        return result;
    }
    if (!file.commit()) {
        result.why = reasonOf(file.error(), file.errorString());
        return result;
    }
    result.outcome = WholeFile::Outcome::Written;
    return result;
}

} // namespace reports
