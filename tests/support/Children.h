#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>
#include <memory>
#include <stdexcept>

namespace testui {

// A control of a form, found by the object name the form gives it: the forms keep their
// controls private, and tests reach them by name the way Qt's own tools do. A missing
// control fails the test at the caller's line, naming the control and its type, and then
// throws: nothing after the look-up could run without the control, and QtTest stops the
// suite on the exception after reporting the failure.
template <typename T>
T* child(const QObject* parent, const char* name, const char* file = __builtin_FILE(),
         int line = __builtin_LINE())
{
    if (T* found = parent->findChild<T*>(QString::fromLatin1(name)))
        return found;
    const QByteArray message = QByteArray("no ") + T::staticMetaObject.className() + " named \"" + name +
                               "\" under " + parent->metaObject()->className() + " \"" +
                               parent->objectName().toUtf8() + '"';
    QTest::qFail(message.constData(), file, line);
    throw std::runtime_error(message.toStdString());
}

// The same from the ways tests hold their forms.
template <typename T>
T* child(const QObject& parent, const char* name, const char* file = __builtin_FILE(),
         int line = __builtin_LINE())
{
    return child<T>(&parent, name, file, line);
}
template <typename T, typename Form>
T* child(const std::unique_ptr<Form>& parent, const char* name, const char* file = __builtin_FILE(),
         int line = __builtin_LINE())
{
    return child<T>(parent.get(), name, file, line);
}
template <typename T, typename Form>
T* child(const QPointer<Form>& parent, const char* name, const char* file = __builtin_FILE(),
         int line = __builtin_LINE())
{
    return child<T>(parent.data(), name, file, line);
}

} // namespace testui
