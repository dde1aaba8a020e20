/*
 * Implements the three prompts as modal QMessageBox dialogs run with exec(), each parented to the
 * owner window while it still exists.
 */
#include "widgets/MessageBoxPrompter.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

MessageBoxPrompter::MessageBoxPrompter(QWidget* owner) : m_owner(owner) {}

void MessageBoxPrompter::inform(const QString& text)
{
    QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, m_owner);
    box.exec();
}

bool MessageBoxPrompter::ask(const QString& text, Default preferred)
{
    // Unlike the other two boxes, the question's title is fixed text rather than the application's
    // display name.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), text,
                    QMessageBox::Yes | QMessageBox::No, m_owner);
    // Set here rather than left to the loaded translation, which may be missing.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    // Default::Nao makes No the button Enter presses; any other value makes it Yes.
    box.setDefaultButton(preferred == Default::Nao ? QMessageBox::No : QMessageBox::Yes);
    // Any result other than Yes, a box closed without a choice included, counts as No.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxPrompter::showError(const QString& text, const QString& details)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    m_owner);
    // The box's own button reads "Mostrar Detalhes..." with the Portuguese translation.
    if (!details.isEmpty())
        box.setDetailedText(details);
    // Without details the box shows no details button.
    box.exec();
}
