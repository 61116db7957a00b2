#pragma once
#include <QFont>
#include <QString>

namespace app {

// The face that stands in for the design's "MS Sans Serif", which Linux does not have.
// Liberation Sans Narrow (Debian package fonts-liberation) is the installed face whose
// captions fit the design's widths: the faces of MS Sans Serif's width (Liberation Sans,
// DejaVu Sans Condensed) are already a few pixels too wide for "Estensioni Minuscolo=
// Maiuscolo" once Qt's check-box indicator is added, and DejaVu Sans, the default fall-back,
// is 20 pixels too wide. Arial Narrow and Nimbus Sans Narrow have the same widths.
QFont designSansFont(qreal pointSize);

// The family designSansFont asks for first where the design's own face is missing.
QString designSansFamily();

// Makes the faces shipped beside the program (a "fonts" folder next to it, as the Windows setup
// installs Liberation Sans Narrow) usable by the window; nothing where there is none.
void loadBundledFonts();

} // namespace app
