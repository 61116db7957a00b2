// "Confronta con un elenco salvato…" without the window: the saved file read whole, taken apart,
// the folder walked as the command walks it (each file's facts read for a CSV, the sub-folders
// entered when the file holds relative paths) and the two compared. Prints what changed and each
// step's time.
// Usage: bench_compare FOLDER SAVED_FILE
#include "fs/tree_walk.h"
#include "inherited/errors.h"
#include "reports/saved_listing.h"

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <memory>
#include <variant>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_compare FOLDER SAVED_FILE\n");
        return 2;
    }
    const fs::Path folder = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);

    QElapsedTimer clock;
    clock.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_compare: cannot read %s\n", argv[2]);
        return 1;
    }
    const QByteArray data = file.readAll();
    file.close();
    const qint64 readMs = clock.restart();
    const auto read = reports::readSavedListing(data);
    if (const QString *why = std::get_if<QString>(&read)) {
        std::fprintf(stderr, "bench_compare: %s\n", qPrintable(*why));
        return 1;
    }
    const reports::SavedListing &saved = std::get<reports::SavedListing>(read);
    const qint64 parseMs = clock.restart();

    const bool csv = saved.kind == reports::SavedListing::Kind::Csv;
    fs::WalkControl control;
    control.facts = csv;
    control.descend = saved.hasSubfolders();
    fs::FolderContents contents;
    try {
        contents = fs::walkTree(folder, control);
    } catch (const inherited::DvfError &e) {
        std::fprintf(stderr, "bench_compare: cannot walk %s: %s\n", argv[1], qPrintable(e.description()));
        return 1;
    }
    const qint64 walkMs = clock.restart();

    // The facts as the window hands them over: the walk's, or unknown for each file.
    std::shared_ptr<const std::vector<fs::ListedFacts>> facts = contents.facts;
    if (!facts || qsizetype(facts->size()) != contents.files->size())
        facts = std::make_shared<const std::vector<fs::ListedFacts>>(size_t(contents.files->size()));
    const reports::Comparison comparison = reports::compareListing(saved, *contents.files, csv ? facts.get() : nullptr);
    const qint64 compareMs = clock.restart();

    static const char *const kinds[] = {"names", "paths", "csv"};
    std::printf("%s: %zu saved, %lld now; added %lld, removed %lld, changed %lld; "
                "read %lld ms, taken apart %lld ms, walk %lld ms, compared %lld ms\n",
                kinds[int(saved.kind)], saved.entries.size(), static_cast<long long>(contents.files->size()),
                static_cast<long long>(comparison.added.size()), static_cast<long long>(comparison.removed.size()),
                static_cast<long long>(comparison.changed.size()), static_cast<long long>(readMs),
                static_cast<long long>(parseMs), static_cast<long long>(walkMs), static_cast<long long>(compareMs));
    return 0;
}
