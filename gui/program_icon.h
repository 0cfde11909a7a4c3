// The program's icon ("ZEPHicon"): a globe with a graticule over a colour ramp, drawn in code
// so that no image file has to be found at run time.
#pragma once

#include <QIcon>
#include <QPixmap>

// The icon drawn at size x size pixels.
QPixmap ProgramIconPixmap(int size);
// The icon at the usual sizes.
QIcon ProgramIcon();
