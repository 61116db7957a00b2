#pragma once
#include <QByteArrayView>
#include <QString>

namespace app {

// Where the answer of the command line goes: standard output (--help, --version) or standard
// error (a usage error).
enum class Stream { Out, Error };

// Writes the command line's answer where the person who typed it reads it. On Windows the program
// is a window program with no console of its own: the answer goes to the handle it was given
// (a pipe, a file), else to the console of the program that started it, else, started from the
// Start menu or Explorer, into a message box.
void answerCommandLine(Stream stream, const QString &text);

// Writes UTF-8 `bytes` to standard output as they are (on Windows no "\n" becomes "\r\n"; a
// console shows their text). False when they could not all be written.
bool writeOutput(QByteArrayView bytes);
// Once every piece is written: false when what was held back could not be written.
bool flushOutput();

} // namespace app
