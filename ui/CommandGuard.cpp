/*
 * Runs the command inside try and turns any exception that escapes into an error box: Exception by
 * its message, std::exception by what(), and anything else by a fixed text.
 */
#include "ui/CommandGuard.h"

#include "core/Errors.h"
#include "ui/MessageBox.h"

bool guardCommand(const std::function<void()>& command, QWidget* parent) {
    try {
        command();
        return true;
    } catch (const Exception& e) {
        MessageBox::showError(e.message(), parent);
    } catch (const std::exception& e) {
        MessageBox::showError(QString::fromLocal8Bit(e.what()), parent);
    } catch (...) {
        MessageBox::showError(QStringLiteral("Неизвестная ошибка"), parent);
    }
    return false;
}
