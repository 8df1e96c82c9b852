#include "platform/toolkit/QtFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>

#include "platform/toolkit/QtText.h"

namespace vk::toolkit::qt {
namespace {

// The file list's sizes and dates in German too: Qt's model writes them in
// the system's locale, whatever the translations say.
class GermanFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale german(QLocale::German, QLocale::Germany);
        if (index.column() == 3)
            return german.toString(files->lastModified(source), "dd.MM.yyyy HH:mm");
        if (files->isDir(source)) return QString();
        return german.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    }
};

// Qt's own file dialog rather than the desktop's: it is German through Qt's
// translations and keeps the settings below on every desktop.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, const FileDialogSetup& setup, bool save) : QFileDialog(parent) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setWindowTitle(fromWin1252(setup.title));
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);  // a new name is fine for opening, too
        setDefaultSuffix(QString());
        QStringList filters{filterOf(setup.filterLabel, setup.filterPattern)};
        for (const FileFilter& more : setup.moreFilters)
            filters << filterOf(more.label, more.pattern);
        setNameFilters(filters);
        selectNameFilter(filters.first());
        setProxyModel(new GermanFileColumns(this));
        if (!setup.folder.empty()) setDirectory(QFile::decodeName(setup.folder.native().c_str()));
        if (!setup.fileName.empty()) selectFile(fromWin1252(setup.fileName));
    }

    // Qt takes the patterns from the label's last brackets.
    static QString filterOf(const std::string& shown, const std::string& patterns) {
        QString label = fromWin1252(shown);
        const QString pattern = fromWin1252(patterns);
        if (!label.endsWith(QChar(u'(') + pattern + QChar(u')')))
            label += QStringLiteral(" (") + pattern + QChar(u')');
        return label;
    }

    // A name in a folder that does not exist is refused here, in the dialog.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            QFileInfo info(files.first());
            if (!info.isDir() && !info.dir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                                     "correct directory name was given.")
                                         .arg(info.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

}  // namespace

std::filesystem::path runFileDialog(QWidget* parent, const FileDialogSetup& setup, bool save) {
    FileDialog dialog(parent, setup, save);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    // The native bytes of the name (UTF-8 here), never through Windows-1252.
    // Only UTF-8 names get here: Qt 6 lists no file whose name is not UTF-8,
    // and what is typed is UTF-8. A Latin-1 name from an old archive opens by
    // a drop, which keeps its bytes.
    return std::filesystem::path(QFile::encodeName(files.first()).toStdString());
}

}  // namespace vk::toolkit::qt
