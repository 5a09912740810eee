// The debugger's help: our own HTML pages in the help folder beside the
// program (help/<context>.html, with help/index.html as the contents), shown
// at the topic of a help context in the debugger's help window.
#pragma once

#include <QString>
#include <cstdint>

class QTextBrowser;

// The page of a context; the contents page when the context has none.
QString HelpPagePath(uint32_t context);
void ShowHelpTopic(uint32_t context);
// The help window once it was opened, else null.
QTextBrowser* HelpViewer();
