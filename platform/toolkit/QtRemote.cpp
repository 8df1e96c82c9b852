/*
 * Carries requests between two starts of the program over the session bus. The serving side
 * exports an object and claims the bus name; its slots turn each call into a RemoteRequest for the
 * callback. The sending side looks for that name, makes one blocking call and reports whether the
 * request was taken. Both sides must agree on the path, the interface and the slot names.
 */
#include "platform/toolkit/QtRemote.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>
#include <memory>

namespace vk::toolkit::qt {

void RemoteService::Open(const QString& file) {
    // The path is rebuilt from the bytes of the local file name encoding; the sender decodes them
    // with the matching decodeName.
    const QByteArray native = QFile::encodeName(file);
    post_(RemoteRequest::Open, std::filesystem::path(native.toStdString()));
}
void RemoteService::ReadSelection() { post_(RemoteRequest::Selection, {}); }
void RemoteService::ReadClipboard() { post_(RemoteRequest::Clipboard, {}); }
void RemoteService::Stop() { post_(RemoteRequest::Stop, {}); }
void RemoteService::PauseResume() { post_(RemoteRequest::Pause, {}); }

bool ServeRequests(const QString& busName, RemoteService* service) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // The object is exported before the name is claimed, so whoever finds the name on the bus also
    // finds something to call. If the claim fails, the export is undone below.
    if (!bus.registerObject(QString::fromLatin1(kBusPath), service,
                            QDBusConnection::ExportScriptableSlots))
        return false;
    // Never queued behind another owner: the first program serves, alone.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(busName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered)
        return true;
    bus.unregisterObject(QString::fromLatin1(kBusPath));
    return false;
}

}  // namespace vk::toolkit::qt

namespace vk::toolkit {

namespace {

// These strings must match the scriptable slots of RemoteService letter for letter, since the call
// finds its slot by name.
const char* MethodOf(RemoteRequest request) {
    switch (request) {
        case RemoteRequest::Open: return "Open";
        case RemoteRequest::Selection: return "ReadSelection";
        case RemoteRequest::Clipboard: return "ReadClipboard";
        case RemoteRequest::Stop: return "Stop";
        case RemoteRequest::Pause: return "PauseResume";
    }
    return "";
}

}  // namespace

Handover HandToRunningProgram(RemoteRequest request, const std::filesystem::path& file) {
    // Static, because QCoreApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "vokarion";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    const QString connectionName = QStringLiteral("vokarion-handover");
    Handover outcome = Handover::NoBus;
    {
        // A connection under its own name can be closed here without touching the shared session
        // bus connection. The inner block drops this handle before disconnectFromBus, as a
        // remaining one would keep the connection open.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
        if (bus.isConnected()) {
            const QString busName = QStringLiteral(VOKARION_APP_ID);
            outcome = Handover::NoneRunning;
            if (bus.interface()->isServiceRegistered(busName).value()) {
                QDBusMessage call = QDBusMessage::createMethodCall(
                    busName, QString::fromLatin1(qt::kBusPath),
                    QString::fromLatin1(qt::kBusInterface), QString::fromLatin1(MethodOf(request)));
                if (request == RemoteRequest::Open)
                    call << QFile::decodeName(QByteArray::fromStdString(file.native()));
                // A program busy in a dialog answers late; it has the request all the same.
                const QDBusMessage reply = bus.call(call, QDBus::Block, 900);
                // Only ServiceUnknown, when the owner left between the check and the call, counts
                // as none running. Any other error, such as no answer within 900 ms, still gives
                // Taken.
                const bool gone = reply.type() == QDBusMessage::ErrorMessage &&
                                  reply.errorName() ==
                                      QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
                outcome = gone ? Handover::NoneRunning : Handover::Taken;
            }
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return outcome;
}

}  // namespace vk::toolkit
