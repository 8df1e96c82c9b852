/*
 * Turns the error number of a failed save into a German reason and shows it as a warning in the
 * status bar. os::ProblemOf sorts the number into a kind of problem, SaveFailureReason words it,
 * and WarnSaveFailed joins it to the caller's message.
 */
#include "status/SaveWarning.h"

#include "platform/os/AtomicFile.h"
#include "status/Status.h"

namespace vk::status {

std::string SaveFailureReason(int error) {
    using os::WriteProblem;
    // There is no default case, so a compiler that checks enum switches can point out a kind added
    // later without a text.
    switch (os::ProblemOf(error)) {
        case WriteProblem::NoPermission: return "keine Schreibberechtigung";
        case WriteProblem::ReadOnlyDisk: return "der Datentr\xE4ger ist schreibgesch\xFCtzt";
        case WriteProblem::DiskFull: return "kein Speicherplatz mehr frei";
        case WriteProblem::QuotaExhausted: return "das Speicherkontingent ist ersch\xF6pft";
        case WriteProblem::TooLarge: return "die Datei w\xE4re zu gro\xDF";
        case WriteProblem::FolderInTheWay: return "unter diesem Namen steht ein Ordner";
        case WriteProblem::NoSuchFolder: return "der Ordner existiert nicht";
        case WriteProblem::PathThroughAFile: return "ein Teil des Pfades ist kein Ordner";
        case WriteProblem::NameTooLong: return "der Name ist zu lang";
        case WriteProblem::LinkLoop: return "zu viele symbolische Verkn\xFCpfungen";
        case WriteProblem::NoRegularFile: return "keine gew\xF6hnliche Datei";
        case WriteProblem::ReplacedMeanwhile: return "die Datei wurde w\xE4hrenddessen ersetzt";
        case WriteProblem::Busy: return "die Datei ist belegt";
        case WriteProblem::InputOutput: return "Ein-/Ausgabefehler des Datentr\xE4gers";
        case WriteProblem::None:
        case WriteProblem::Other: break;
    }
    // For errors without a wording of their own the number is kept, so that the cause can still be
    // looked up: 5 gives "Systemfehler 5".
    return "Systemfehler " + std::to_string(error);
}

void WarnSaveFailed(toolkit::Toolkit& toolkit, std::string_view message, int error) {
    // The two parts are joined as they are, so the message must bring its own separator.
    WarnStatus(toolkit, std::string(message) + SaveFailureReason(error));
}

}  // namespace vk::status
