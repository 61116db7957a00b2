#pragma once
// A file the user names, written as a whole: beside its destination first, renamed over it only
// once every byte is there. A cancel or a failure leaves what was there before.
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace reports {

struct WholeFile {
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString why; // Failed: the system's reason, in Italian where it is known
};

// `fill` writes the contents through `write` (false once a write failed) and answers false to
// stop without writing anything.
using Writer = std::function<bool(QByteArrayView bytes)>;
WholeFile writeWholeFile(const QString &path, const std::function<bool(const Writer &write)> &fill);

} // namespace reports
