#include "app/console.h"

#include <cstdio>

namespace app {

void answerCommandLine(Stream stream, const QString &text)
{
    std::FILE *out = stream == Stream::Out ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

} // namespace app
