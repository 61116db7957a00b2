#pragma once
// What every fuzz target shares: the checks, the split of one input into parts, and a Qt
// application whose files live in a private temporary folder.
#include <QApplication>
#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A property that does not hold is a fault like a crash: it is said on standard error and the
// process aborts, so that libFuzzer keeps the input as a reproducer.
[[noreturn]] inline void fail(const char *file, int line, const char *what, const QString &detail)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::abort();
}

// Values in a failure's detail: text with its code units, so that invisible ones show.
inline QString show(const QString &text)
{
    QString out(QChar(u'"'));
    for (const QChar c : text)
        out += c.unicode() >= 0x20 && c.unicode() < 0x7F && c != u'\\'
            ? QString(c)
            : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
    return out + u'"';
}
inline QString show(const QByteArray &bytes)
{
    return QStringLiteral("bytes %1").arg(QString::fromLatin1(bytes.toHex(' ')));
}
inline QString show(qint64 n)
{
    return QString::number(n);
}

} // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::fail(__FILE__, __LINE__, #condition, QString());                                                   \
    } while (false)

// The two values are shown when they differ.
#define FUZZ_CHECK_EQ(actual, expected)                                                                                \
    do {                                                                                                               \
        const auto fuzzActual = (actual);                                                                              \
        const auto fuzzExpected = (expected);                                                                          \
        if (!(fuzzActual == fuzzExpected))                                                                             \
            ::fuzz::fail(__FILE__, __LINE__, #actual " == " #expected,                                                 \
                         ::fuzz::show(fuzzActual) + QStringLiteral(" against ") + ::fuzz::show(fuzzExpected));         \
    } while (false)

namespace fuzz {

// The input's parts between `separator` bytes; the last part runs to the end.
inline QList<QByteArray> split(const uint8_t *data, size_t size, char separator)
{
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split(separator);
}

// The input as UTF-16 code units, two bytes each, lowest first; an odd last byte is left out.
// Any unit can come out, lone surrogates included.
inline QString utf16(const uint8_t *data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    for (size_t i = 0; i + 1 < size; i += 2)
        text[qsizetype(i / 2)] = QChar(char16_t(data[i] | data[i + 1] << 8));
    return text;
}

// Made once, before the first input: a private folder for the configuration and the runtime files
// (a replay by hand never touches the user's own), the offscreen platform and, when `widgets`, a
// QApplication; without it, a QCoreApplication.
inline void startQt(char *program, bool widgets)
{
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/dravina-fuzz-XXXXXX"));
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(home.errorString()));
        std::exit(1);
    }
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path() + QStringLiteral("/runtime")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt gets the program's name alone: libFuzzer's options are not for it.
    static int argc = 1;
    static char *argv[] = {program, nullptr};
    // Never destroyed: at exit, Qt's own globals are gone before a static of ours would go.
    static QCoreApplication *app = widgets ? new QApplication(argc, argv) : new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace fuzz
