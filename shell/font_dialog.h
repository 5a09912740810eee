// The display-font dialog: the installed fixed-pitch faces (those whose
// half-width characters share one width, the Japanese faces with their
// double-width characters included), the face's styles and a pixel size,
// opened on the font the window shows.
#pragma once

#include <QString>
#include <QStringList>

#include "shell/yfont.h"

class QWidget;

// The faces the dialog offers, in the font database's order.
QStringList FixedPitchFaces();
// Whether the face's half-width characters all have one width.
bool IsFixedPitchFace(const QString& face);
// Runs the dialog over the parent from the font; on OK the font holds the
// choice. IDOK or IDCANCEL.
int RunFontDialog(QWidget* parent, LogFont& font);
