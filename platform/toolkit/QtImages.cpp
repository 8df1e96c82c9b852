/*
 * Turns RGB data and icon files into Qt images. Both icon functions run through one reading loop:
 * one keeps the frames with their colour depths, the other only gathers pixmaps. Frames and depths
 * share their indexes, which the later choice of a 16-pixel picture relies on.
 */
#include "platform/toolkit/QtImages.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "platform/image/IconFile.h"

namespace vk::toolkit::qt {
namespace {

// Calls `each` with every image Qt reads of an icon file and its position.
template <class Each>
void readIcon(std::span<const std::uint8_t> icoData, Each each) {
    QByteArray bytes(reinterpret_cast<const char*>(icoData.data()),
                     static_cast<qsizetype>(icoData.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    int count = reader.imageCount();
    // A failed jump ends the loop, while an image that decodes to null is only skipped, so i can
    // run ahead of the number of images passed on.
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage frame = reader.read();
        if (!frame.isNull()) each(frame, i);
    }
}

}  // namespace

QPixmap pixmapOf(const image::RgbImage& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return {};
    // The view only borrows the RGB bytes, hence the copy below. The row length is given because
    // Qt otherwise expects rows padded to 4 bytes: 5 pixels take 15 bytes here, not 16.
    QImage view(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                QImage::Format_RGB888);
    return QPixmap::fromImage(view.copy());
}

Picture iconPicture(std::span<const std::uint8_t> icoData) {
    // The decoded images no longer tell a 256-colour picture from a 32-bit one.
    const image::IconFile file = image::readIconFile(icoData);
    Picture picture;
    readIcon(icoData, [&](const QImage& frame, int i) {
        picture.frames.push_back(frame);
        picture.bits.push_back(static_cast<std::size_t>(i) < file.images.size()
                                   ? image::colourDepth(file.images[i])
                                   : 0);
        if (picture.pixmap.isNull() || frame.width() > picture.pixmap.width())
            picture.pixmap = QPixmap::fromImage(frame);
    });
    return picture;
}

QIcon windowIcon(std::span<const std::uint8_t> icoData) {
    QIcon icon;
    readIcon(icoData, [&](const QImage& frame, int) { icon.addPixmap(QPixmap::fromImage(frame)); });
    return icon;
}

QPixmap smallPixmap(const Picture& picture, qreal ratio) {
    const int side = ratio >= 2.0 ? 32 : 16;
    int best = -1;
    for (std::size_t i = 0; i < picture.frames.size(); ++i) {
        if (picture.frames[i].size() != QSize(side, side)) continue;
        if (best < 0 || picture.bits[i] >= picture.bits[best]) best = static_cast<int>(i);
    }
    // With no 32-pixel frame the search starts again at ratio 1, where side is 16, so it recurses
    // once at most.
    if (best < 0 && side != 16) return smallPixmap(picture);
    QPixmap small =
        best >= 0 ? QPixmap::fromImage(picture.frames[best])
                  : picture.pixmap.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    small.setDevicePixelRatio(side / 16);
    return small;
}

}  // namespace vk::toolkit::qt
