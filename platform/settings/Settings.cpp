#include "platform/settings/Settings.h"

#include <QSettings>
#include <QString>
#include <charconv>

#include "platform/os/Environment.h"
#include "platform/text/Win1252.h"

namespace vk::settings {

namespace {

QString fromWin1252(std::string_view text) {
    const std::string utf8 = text::win1252ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toWin1252(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return text::utf8ToWin1252BestFit(std::string_view(utf8.constData(), utf8.size()));
}

QString keyOf(std::string_view key) {
    return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

QString nativeName(const std::filesystem::path& file) {
    return QString::fromLocal8Bit(file.native().data(),
                                  static_cast<qsizetype>(file.native().size()));
}

}  // namespace

std::filesystem::path SettingsFile(const std::optional<std::string>& xdgConfigHome,
                                   const std::filesystem::path& home) {
    std::filesystem::path folder;
    if (xdgConfigHome && !xdgConfigHome->empty() &&
        std::filesystem::path(*xdgConfigHome).is_absolute())
        folder = *xdgConfigHome;
    else
        folder = home / ".config";
    return folder / "vokarion" / "vokarion.conf";
}

std::filesystem::path DefaultSettingsFile() {
    return SettingsFile(os::environmentVariable("XDG_CONFIG_HOME"), os::homeFolder());
}

struct Settings::Impl {
    explicit Impl(const std::filesystem::path& path)
        : file(path), qt(nativeName(path), QSettings::IniFormat) {
        // A file half written must never replace the one there: only through
        // a temporary file renamed over it (QSaveFile), which is Qt's default.
        qt.setAtomicSyncRequired(true);
    }
    std::filesystem::path file;
    QSettings qt;
};

Settings::Settings() : Settings(DefaultSettingsFile()) {}

Settings::Settings(const std::filesystem::path& file) : impl_(std::make_unique<Impl>(file)) {}

Settings::~Settings() = default;

const std::filesystem::path& Settings::file() const { return impl_->file; }

std::optional<std::string> Settings::value(std::string_view key) const {
    const QVariant value = impl_->qt.value(keyOf(key));
    if (!value.isValid()) return std::nullopt;
    return toWin1252(value.toString());
}

std::optional<int> Settings::intValue(std::string_view key) const {
    const std::optional<std::string> text = value(key);
    if (!text || text->empty()) return std::nullopt;
    int number = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, number);
    if (error != std::errc() || at != end) return std::nullopt;
    return number;
}

void Settings::setValue(std::string_view key, std::string_view value) {
    impl_->qt.setValue(keyOf(key), fromWin1252(value));
}

void Settings::setIntValue(std::string_view key, int value) {
    setValue(key, std::to_string(value));
}

void Settings::remove(std::string_view key) { impl_->qt.remove(keyOf(key)); }

bool Settings::sync() {
    impl_->qt.sync();
    return impl_->qt.status() == QSettings::NoError;
}

}  // namespace vk::settings
