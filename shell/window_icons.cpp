#include "shell/window_icons.h"

#include <QFile>

QIcon DebuggerIcon(uint16_t id)
{
    Q_INIT_RESOURCE(icons);   // the resources live in a static library
    QString path = QString(":/icons/%1.xpm").arg(id);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
