/*
 * Writes the command line's answer in the local encoding to stdout or stderr, and listing bytes
 * unchanged to buffered stdout.
 */
#include "app/console.h"

#include <cstdio>

namespace app {

void answerCommandLine(Stream stream, const QString &text)
{
    std::FILE *out = stream == Stream::Out ? stdout : stderr;
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

bool writeOutput(QByteArrayView bytes)
{
    return std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

bool flushOutput()
{
    // Errors of pieces still held in the buffer show only here.
    return std::fflush(stdout) == 0;
}

} // namespace app
