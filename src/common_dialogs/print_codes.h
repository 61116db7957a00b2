#pragma once
#include <QPageLayout>
#include <QPrinter>

// The printer-mode codes callers of the dialog wrapper know, and Qt's values, in one table
// each: conversions both ways, -1 where no row fits.
namespace common_dialogs {

// Paper sizes by their DMPAPER numbers.
int paperCodeOf(int qtPageSizeId);
int qtPageSizeIdOf(int paperCode);
// Paper bins by their DMBIN numbers.
int binCodeOf(int qtPaperSource);
int qtPaperSourceOf(int binCode);
// Orientation: 1 portrait, 2 landscape.
int orientationCodeOf(QPageLayout::Orientation orientation);
int qtOrientationOf(int code);
// Duplex: 1 one-sided, 2 long edge, 3 short edge; whatever Qt does otherwise reads as 1.
int duplexCodeOf(QPrinter::DuplexMode mode);
int qtDuplexOf(int code);

} // namespace common_dialogs
