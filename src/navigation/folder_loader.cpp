#include "navigation/folder_loader.h"

namespace navigation {

FolderLoader::FolderLoader(QObject *parent, Reader reader) : QObject(parent), reader_(std::move(reader))
{
    if (!reader_)
        reader_ = fs::readFolder;
}

void FolderLoader::request(const fs::Path &folder, Purpose purpose)
{
    const quint64 asked = ++generation_;
    // Read here for now; a later answer is matched to its request by the generation.
    fs::FolderContents contents;
    try {
        contents = reader_(folder);
    } catch (const inherited::DvfError &e) {
        if (asked == generation_)
            emit failed(folder, e, purpose);
        return;
    }
    if (asked == generation_)
        emit loaded(folder, contents, purpose);
}

} // namespace navigation
