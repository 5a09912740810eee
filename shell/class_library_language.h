// The language of Qt's own dialogs and buttons (file dialog, message box
// buttons, edit menus): the user's language, or the program's own Japanese
// when the user's locale names no language, from the translations that Qt
// installs beside itself.
#pragma once

class QCoreApplication;

// Installs the translations on the application; a language Qt has no
// translations for leaves its English texts.
void InstallClassLibraryTranslations(QCoreApplication& app);
