/*
 * Installs a Qt message handler for as long as a PlatformFailureGuard lives. Non-fatal messages
 * are copied into a file-level list; a fatal one prints one line naming the three display
 * variables and exits with code 0. end() restores the previous handler and replays the held
 * messages through it in their order.
 */
#include "app/window/platform_failure.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zendrov {
namespace {

struct HeldMessage {
    QtMsgType type;
    std::string file;
    int line;
    std::string function;
    std::string category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

QByteArray describedVariable(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) {
        return QByteArray(name) + " nicht gesetzt";
    }
    return QByteArray(name) + "=„" + qgetenv(name) + "“";
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        // Null context strings are stored as empty ones, so the replay never builds a context from
        // a null pointer.
        heldMessages.push_back({type, context.file ? context.file : "", context.line,
                                context.function ? context.function : "",
                                context.category ? context.category : "", text});
        return;
    }
    const QByteArray line =
        "zendrov: kein Fenstersystem lässt sich öffnen (" + describedVariable("QT_QPA_PLATFORM") +
        ", " + describedVariable("WAYLAND_DISPLAY") + ", " + describedVariable("DISPLAY") + ")\n";
    std::fputs(line.constData(), stderr);
    // Qt is half set up at this point; nothing of it may run again, so no exit handlers either.
    std::_Exit(0);
}

}  // namespace

PlatformFailureGuard::PlatformFailureGuard() {
    heldMessages.clear();
    // Keeps the handler that was in place so that end() can restore it.
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

PlatformFailureGuard::~PlatformFailureGuard() {
    end();
}

void PlatformFailureGuard::end() {
    if (ended_) {
        return;
    }
    ended_ = true;
    // The old handler goes back before the replay, so qt_message_output sends each held message to
    // it and not to holdOrEnd, which would hold it again.
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) {
        const QMessageLogContext context(held.file.c_str(), held.line, held.function.c_str(),
                                         held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    heldMessages.clear();
}

}  // namespace zendrov
