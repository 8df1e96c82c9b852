#pragma once
// The entries of a drop-down list as the program gave them: Windows-1252
// bytes, kept once. Qt asks for the few rows it draws and converts only those,
// so a list of a million templates costs little more than its bytes.
#include <QAbstractListModel>
#include <string>
#include <vector>

namespace vk::toolkit::qt {

class ListEntries : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    int size() const { return static_cast<int>(entries_.size()); }
    // The exact text of a position in range.
    const std::string& at(int position) const {
        return entries_[static_cast<std::size_t>(position)];
    }

    // Adds the texts at the end, in order, as one insertion.
    void append(std::vector<std::string> texts);
    void remove(int position);
    void clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // Shown on one line; Qt::UserRole gives the exact text.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  private:
    std::vector<std::string> entries_;
};

}  // namespace vk::toolkit::qt
