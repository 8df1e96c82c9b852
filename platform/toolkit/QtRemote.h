#pragma once
// One running program on the desktop's session bus: the running one owns the
// program's name there and takes requests through a small interface; another
// start hands its request over and ends.
//
//   bus name   io.github.vokarion.vokarion
//   object     /io/github/vokarion/vokarion
//   interface  io.github.vokarion.vokarion.Vorlesen
//     Open(s file)     loads a file into the input field (an absolute path)
//     ReadSelection()  speaks the desktop's selected text
//     ReadClipboard()  speaks the clipboard's text
//     Stop()           stops the speech
//     PauseResume()    pauses or resumes it
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

#include "platform/toolkit/Toolkit.h"

namespace vk::toolkit::qt {

inline constexpr const char* kBusPath = "/io/github/vokarion/vokarion";
inline constexpr const char* kBusInterface = "io.github.vokarion.vokarion.Vorlesen";

class RemoteService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.vokarion.vokarion.Vorlesen")
  public:
    using Post = std::function<void(RemoteRequest, const std::filesystem::path&)>;
    RemoteService(Post post, QObject* parent) : QObject(parent), post_(std::move(post)) {}

  public slots:
    Q_SCRIPTABLE void Open(const QString& file);
    Q_SCRIPTABLE void ReadSelection();
    Q_SCRIPTABLE void ReadClipboard();
    Q_SCRIPTABLE void Stop();
    Q_SCRIPTABLE void PauseResume();

  private:
    Post post_;
};

// Owns the bus name and serves the interface on the session bus; false when
// there is no bus or another program owns the name.
bool ServeRequests(const QString& busName, RemoteService* service);

}  // namespace vk::toolkit::qt

namespace vk::toolkit {

enum class Handover { Taken, NoneRunning, NoBus };

// Hands a request to the running program, before any toolkit is made (a
// QCoreApplication of its own comes and goes); waits less than a second.
Handover HandToRunningProgram(RemoteRequest request, const std::filesystem::path& file = {});

}  // namespace vk::toolkit
