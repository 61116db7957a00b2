#pragma once
// Hands a finished job to a CUPS queue: nothing reaches the printer before the job is whole, so
// a cancelled job sends nothing.
#include <QString>

class QPrinter;

namespace printing {

// Submits `file` (a PDF) to the queue of `printer` with the choices made on it (copies, collation,
// sides, paper, orientation and the queue's own options from the print dialog). Empty on success,
// else the spooler's reason.
QString submitToQueue(const QPrinter &printer, const QString &file);

} // namespace printing
