#pragma once

#include "core/AppError.h"

// A settings file that exists and cannot be read, or a value in it that cannot be used as
// it stands. Unlike a failed connection, whose reason stays hidden, its text is shown to
// the user: only the one who edits the file can mend it.
class SettingsError : public AppError
{
public:
    explicit SettingsError(QString text) : AppError(std::move(text), Kind::BadSetting) {}
};
