#pragma once
#include <QIcon>

namespace app {
// The program's icon, drawn here so that it needs no image plugin (the installed desktop
// icon is packaging/dravina-files.svg, the same picture).
QIcon appIcon();
} // namespace app
