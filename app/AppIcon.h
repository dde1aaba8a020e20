#pragma once

#include <QIcon>

// The program's icon, drawn in code so that it needs no image plug-in.
QIcon appIcon();
