#pragma once
// Qt's start. Qt ends the process (abort, English text) when its platform
// cannot start, so the platform is checked first: the plugin must exist and
// the display must answer.

class QApplication;

namespace vk::toolkit::qt {

// The process's one QApplication, in German, made on the first call when the
// display check finds nothing wrong (else the reason goes to stderr and the
// answer is nullptr, as it is when another kind of application runs).
QApplication* startApplication(int argc, char** argv);

}  // namespace vk::toolkit::qt
