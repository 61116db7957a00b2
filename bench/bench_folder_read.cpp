// Times one folder read in this process: the current read (fs::readFolder) or the read it
// replaced (lossy names, QString case folding), so that the two can be set beside `ls -1`.
// Usage: bench_folder_read make N FOLDER     makes N files of mixed names in FOLDER
//        bench_folder_read new|old FOLDER [RUNS]
#include "fs/folder_read.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The read as it was: names decoded with QFile::decodeName, sorted on a case-folded key.
namespace old {
// One read name: `key` is what the sort compares and `name` is the decoded name handed back.
struct Entry {
    std::string key;
    QString name;
};

Entry makeEntry(const char *raw)
{
    // The key starts as the raw bytes. A pure-ASCII name is lowercased in place, so "IMG_1.JPG"
    // gets the key "img_1.jpg" with no QString work.
    Entry e{raw, QFile::decodeName(raw)};
    bool ascii = true;
    for (char &c : e.key) {
        // At the first byte of 0x80 or above the loop stops; whatever it has lowercased so far is
        // thrown away below.
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    // Names that are not plain ASCII get the UTF-8 of the case-folded decoded name as their key.
    if (!ascii)
        e.key = e.name.toCaseFolded().toStdString();
    return e;
}

QStringList readFolder(const QString &folder)
{
    // The folder is opened as a descriptor first so that fstatat can look up entries relative to
    // it. If it cannot be opened, the process exits with status 2.
    const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = dfd < 0 ? nullptr : ::fdopendir(dfd);
    if (!dir)
        std::exit(2);
    std::vector<Entry> entries;
    while (const dirent *ent = ::readdir(dir)) {
        // Every name starting with a dot is skipped, hidden files as well as "." and "..".
        if (ent->d_name[0] == '.')
            continue;
        unsigned char type = ent->d_type;
        // Links and entries of unknown type are looked up with fstatat, following links. A link to
        // a regular file counts as a file; a broken link is dropped.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(dfd, ent->d_name, &st, 0) != 0)
                continue;
            type = S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG)
            entries.push_back(makeEntry(ent->d_name));
    }
    ::closedir(dir);
    // Names with equal keys, such as "a.txt" and "A.txt", are ordered by comparing their decoded
    // names.
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    QStringList names;
    names.reserve(qsizetype(entries.size()));
    for (Entry &e : entries)
        names.append(std::move(e.name));
    return names;
}
} // namespace old

// Names as a photo, office and download folder holds them; about one in eight not plain ASCII.
int make(long count, const char *folder)
{
    static const char *const stems[] = {"IMG_",    "DSC",        "Documento ",    "relazione_", "Fattura n. ",
                                        "backup-", "Scansione ", "foto vacanze ", "Report",     "notes_"};
    static const char *const accented[] = {"Attività ", "Perché ", "Città di ", "Élite ", "Übersicht "};
    static const char *const extensions[] = {".jpg", ".JPG", ".pdf", ".docx", ".txt", ".png", ".tar.gz", ""};
    ::mkdir(folder, 0700);
    unsigned seed = 12345;
    // A linear congruential step with a fixed seed, so every run makes the same names. It returns
    // bits 8 to 31 of the new state.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    for (long i = 0; i < count; ++i) {
        const unsigned r = next();
        // When r is a multiple of 8 (one draw in eight), an accented stem is used.
        std::string name = (r % 8 == 0) ? accented[r % 5] : stems[r % 10];
        name += std::to_string(i) + extensions[(r >> 4) % 8];
        const std::string path = std::string(folder) + '/' + name;
        // Without O_TRUNC, files that already exist are left as they are.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return 1;
        ::close(fd);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "make") == 0)
        return make(std::atol(argv[2]), argv[3]);
    if (argc < 3)
        return 2;
    // Any word other than "new" runs the old read.
    const bool fresh = std::strcmp(argv[1], "new") == 0;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int runs = argc > 3 ? std::atoi(argv[3]) : 1;
    std::vector<double> ms;
    qsizetype count = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (fresh)
            count = fs::readFolder(QFile::encodeName(folder)).files->size();
        else
            count = old::readFolder(folder).size();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    // Sorting puts the median at the middle index and the minimum and maximum at the ends.
    std::sort(ms.begin(), ms.end());
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes.
    std::printf("%s read: %lld names, median %.1f ms (min %.1f, max %.1f) over %d runs, peak RSS %ld MB\n",
                fresh ? "new" : "old", static_cast<long long>(count), ms[ms.size() / 2], ms.front(), ms.back(), runs,
                ru.ru_maxrss / 1024);
    return 0;
}
