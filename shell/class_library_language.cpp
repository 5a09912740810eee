/*
 * Loads Qt's own translation catalogue for the system locale, or for Japanese when that locale is
 * C, and installs it on the application; a translator that fails to load is deleted.
 */
#include "shell/class_library_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallClassLibraryTranslations(QCoreApplication& app)
{
    QLocale user = QLocale::system();
    QLocale language = user.language() == QLocale::C ? QLocale(QLocale::Japanese, QLocale::Japan) : user;
    auto* translator = new QTranslator(&app);
    if (translator->load(language, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
