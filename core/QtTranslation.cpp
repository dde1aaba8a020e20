/*
 * Loads Qt's "qtbase" catalogue for Brazilian Portuguese from Qt's installed translations folder,
 * with "_" between name and locale, and installs it only when that load succeeded.
 */
#include "core/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslation(QTranslator& translator)
{
    if (!translator.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}
