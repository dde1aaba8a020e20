#pragma once

class QTranslator;

// Loads Qt's own Brazilian Portuguese texts into `translator` and installs it: the
// captions of Qt's dialogs and the reasons Qt gives when a file cannot be opened or
// written. The translator must live as long as the application. False when Qt's
// translations are not installed; Qt's texts then stay in English.
bool installQtTranslation(QTranslator& translator);
