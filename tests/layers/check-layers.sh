#!/usr/bin/env bash
# Fails when a program folder includes a folder on its own floor or above it,
# when a program folder includes a system header of POSIX (platform/ wraps the
# system for them), when platform/text includes any other part of platform,
# or when Qt appears outside the Qt files of platform/toolkit and the settings
# file (platform/settings, over QSettings), or beyond QtCore in documents/.
#   floors, bottom up: platform, ids/resources/documents, status, speech/templates/textfiles, ui, app
# speechlib/ is a library of its own: it may use platform/text and platform/os only.
set -u
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top" || exit 2
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git work tree: $top"; exit 2; }

floor() {
  case $1 in
    platform) echo 0 ;;
    ids | resources | documents) echo 1 ;;
    status) echo 2 ;;
    speech | templates | textfiles) echo 3 ;;
    ui) echo 4 ;;
    app) echo 5 ;;
    *) echo -1 ;;
  esac
}

status=0
fail() { echo "$1"; status=1; }

while IFS= read -r file; do
  from=${file%%/*}
  while IFS= read -r line; do
    target=$(sed -E 's/^#include "([^"]+)".*/\1/' <<<"$line")
    to=${target%%/*}
    [ "$to" = "$target" ] && continue  # a file of the same folder, without a path
    if [ "$from" = speechlib ]; then
      case $target in
        speechlib/* | platform/text/* | platform/os/*) ;;
        *) fail "$file: the speech library includes $target" ;;
      esac
      continue
    fi
    # Text is the bottom of platform: os uses it, never the other way round.
    case $file in
      platform/text/*)
        case $target in
          platform/text/*) ;;
          *) fail "$file: platform/text includes $target" ;;
        esac
        continue
        ;;
    esac
    [ "$to" = "$from" ] && continue
    f=$(floor "$from"); t=$(floor "$to")
    if [ "$t" -lt 0 ]; then
      fail "$file: includes $target, outside the program's folders"
    elif [ "$t" -ge "$f" ]; then
      fail "$file: includes $target, which is not below $from"
    fi
  done < <(grep -E '^#include "' "$file")
done < <(git ls-files -- 'platform/*' 'ids/*' 'resources/*' 'documents/*' 'status/*' 'speech/*' \
  'templates/*' 'textfiles/*' 'ui/*' 'app/*' 'speechlib/*' | grep -E '\.(h|cpp|c)$')

# The program folders reach the system through platform/ alone (speechlib/
# and platform/ may use POSIX).
program_folders=('app/*' 'ui/*' 'templates/*' 'speech/*' 'textfiles/*' 'status/*' 'ids/*'
  'documents/*')
posix='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|dirent|pwd|grp|errno|signal|poll|dlfcn|spawn|termios|pthread|link|glob|syslog)\.h>'
posix+='|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys|arpa|netinet|net)/'
posix+='|^[[:space:]]*#[[:space:]]*include[[:space:]]*<cerrno>'
while IFS= read -r hit; do
  fail "$hit: a POSIX header in a program folder"
done < <(git grep -n -E "$posix" -- "${program_folders[@]}")

# Qt lives in platform/toolkit/Qt*, behind the settings file's header and, QtCore
# alone, in documents/ (checked below).
while IFS= read -r hit; do
  file=${hit%%:*}
  case $file in platform/toolkit/Qt* | platform/settings/*.cpp) continue ;; esac
  fail "$hit: Qt outside platform/toolkit's Qt files"
done < <(git grep -n -E '#include <Q|#include <qt|Q_OBJECT|\bQString\b' -- 'platform/*' 'ids/*' \
  'resources/*' 'status/*' 'speech/*' 'templates/*' 'textfiles/*' 'ui/*' 'app/*' 'speechlib/*' \
  ':!*.cmake' ':!*CMakeLists.txt')

# documents/ reads the zip formats' XML with QtCore alone: no GUI, no widgets.
while IFS= read -r hit; do
  fail "$hit: documents/ uses Qt beyond QtCore"
done < <(git grep -n -E '#include <(QtGui|QtWidgets|QGui|QWidget|QApplication|QPainter|QImage|QPixmap|QFont|QColor|QTextDocument)' -- 'documents/*')

[ $status -eq 0 ] && echo "layers: every include runs downwards; no POSIX in the program folders; Qt only in platform/toolkit/Qt*, platform/settings and (QtCore) documents/"
exit $status
