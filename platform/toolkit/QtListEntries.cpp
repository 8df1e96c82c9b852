#include "platform/toolkit/QtListEntries.h"

#include <iterator>

#include "platform/toolkit/QtText.h"

namespace vk::toolkit::qt {

void ListEntries::append(std::vector<std::string> texts) {
    if (texts.empty()) return;
    // Room first: running out of memory then leaves the list as it was,
    // not halfway through an insertion Qt was told of.
    entries_.reserve(entries_.size() + texts.size());
    const int first = size();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    entries_.insert(entries_.end(), std::make_move_iterator(texts.begin()),
                    std::make_move_iterator(texts.end()));
    endInsertRows();
}

void ListEntries::remove(int position) { removeRows(position, 1); }

void ListEntries::clear() {
    if (entries_.empty()) return;
    beginRemoveRows(QModelIndex(), 0, size() - 1);
    // Let go of the memory as well, which a cleared vector would keep.
    std::vector<std::string>().swap(entries_);
    endRemoveRows();
}

int ListEntries::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

QVariant ListEntries::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= size()) return {};
    const std::string& entry = at(index.row());
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::AccessibleTextRole: return singleLine(fromWin1252(entry));
        case Qt::UserRole: return fromWin1252(entry);
        default: return {};
    }
}

bool ListEntries::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count <= 0 || row + count > size()) return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    entries_.erase(entries_.begin() + row, entries_.begin() + row + count);
    endRemoveRows();
    return true;
}

}  // namespace vk::toolkit::qt
