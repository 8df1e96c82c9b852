#include "status/SaveWarning.h"

#include <cerrno>

#include "status/Status.h"

namespace vk::status {

std::string SaveFailureReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "keine Schreibberechtigung";
        case EROFS: return "der Datentr\xE4ger ist schreibgesch\xFCtzt";
        case ENOSPC: return "kein Speicherplatz mehr frei";
        case EDQUOT: return "das Speicherkontingent ist ersch\xF6pft";
        case EFBIG: return "die Datei w\xE4re zu gro\xDF";
        case EISDIR: return "unter diesem Namen steht ein Ordner";
        case ENOENT: return "der Ordner existiert nicht";
        case ENOTDIR: return "ein Teil des Pfades ist kein Ordner";
        case ENAMETOOLONG: return "der Name ist zu lang";
        case ELOOP: return "zu viele symbolische Verkn\xFCpfungen";
        case EINVAL: return "keine gew\xF6hnliche Datei";
        case EAGAIN: return "die Datei wurde w\xE4hrenddessen ersetzt";
        case EBUSY:
        case ETXTBSY: return "die Datei ist belegt";
        case EIO: return "Ein-/Ausgabefehler des Datentr\xE4gers";
        default: return "Systemfehler " + std::to_string(error);
    }
}

void WarnSaveFailed(toolkit::Toolkit& toolkit, std::string_view message, int error) {
    WarnStatus(toolkit, std::string(message) + SaveFailureReason(error));
}

}  // namespace vk::status
