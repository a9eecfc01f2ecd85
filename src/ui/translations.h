#pragma once

class QCoreApplication;

namespace pomeki::ui {

// Loads Qt's own Japanese texts, so that the stock dialogs and buttons (the file dialog,
// message boxes, OK and Cancel) speak the window's language whatever the system's locale.
// False when the translation files are not installed.
bool installJapaneseTranslations(QCoreApplication& application);

}  // namespace pomeki::ui
