#pragma once
#include "fs/folder_read.h"
#include "inherited/errors.h"

#include <QObject>
#include <functional>

namespace navigation {

// Reads folders for the window. Each request is answered once, by loaded() or failed(), and only
// while it is the latest: the answer to a folder no longer wanted is dropped. Every read of a
// folder the window lists goes through here.
class FolderLoader : public QObject {
    Q_OBJECT
public:
    // Why a folder is read; the answer carries it back, so that each caller's failure takes the
    // path that caller takes.
    enum class Purpose {
        Start, // the start-up folder
        Open, // a folder opened in the folder list
        Drive, // a drive's current folder, after a change of drive
        Stored, // the folder of the stored configuration
        Refresh, // the listed folder again, for a rebuild
    };
    using Reader = std::function<fs::FolderContents(const fs::Path &)>;

    // `reader` reads one folder; fs::readFolder when empty.
    explicit FolderLoader(QObject *parent = nullptr, Reader reader = {});

    // Asks for `folder` (absolute and clean). The answer may come before this returns.
    void request(const fs::Path &folder, Purpose purpose);
    // Drops whatever is asked and not yet answered.
    void forget() { ++generation_; }

signals:
    void loaded(const fs::Path &folder, const fs::FolderContents &contents, Purpose purpose);
    void failed(const fs::Path &folder, const inherited::DvfError &error, Purpose purpose);

private:
    Reader reader_;
    quint64 generation_ = 0;
};

} // namespace navigation
