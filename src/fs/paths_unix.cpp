/*
 * The Unix side of path handling: a path stays the exact bytes the system uses, "/" is the only
 * root, and there are no drives or current folder per drive. Conversion to and from text goes
 * through Qt's file name encoding.
 */
#include "fs/errno_unix.h"
#include "fs/paths.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace fs {

qsizetype rootLength(const Path &path)
{
    return path.startsWith('/') ? 1 : 0;
}

Path inProgramForm(const Path &path)
{
    return path; // a backslash is one of a name's characters here
}

Path currentFolderOfDrive(const Path &)
{
    return "/"; // no drives here: never asked
}

Path systemRoot()
{
    return "/";
}

Path pathOf(const QString &text)
{
    return QFile::encodeName(text);
}

QString textOf(const Path &path)
{
    return QFile::decodeName(path);
}

QList<QByteArray> programArguments(int argc, char *argv[])
{
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    return arguments;
}

Path currentFolder()
{
    QByteArray buf(4096, Qt::Uninitialized);
    for (;;) {
        if (::getcwd(buf.data(), size_t(buf.size())))
            return Path(buf.constData());
        // getcwd reports a buffer that is too small with ERANGE, so the buffer doubles (4096,
        // 8192, 16384…) until the path fits. Any other error is thrown.
        if (errno != ERANGE)
            throw fromErrno(errno);
        buf.resize(buf.size() * 2);
    }
}

bool setCurrentFolder(const Path &folder)
{
    // An empty path is refused before chdir is called.
    return !folder.isEmpty() && ::chdir(folder.constData()) == 0;
}

} // namespace fs
