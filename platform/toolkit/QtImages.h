#pragma once
// The toolkit's images on Qt: pictures of RGB data and the images of icon
// files, and the small picture a status field shows of either.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/image/PngImage.h"

namespace vk::toolkit::qt {

struct Picture {
    QPixmap pixmap;              // the picture, or the largest image of an icon
    std::vector<QImage> frames;  // every image of an icon file
    std::vector<int> bits;       // their colour depths
};

// The picture of 8-bit RGB data; a null pixmap when the data is not of its size.
QPixmap pixmapOf(const image::RgbImage& picture);

// Every image of an icon file that Qt reads; no frames when it reads none.
Picture iconPicture(std::span<const std::uint8_t> icoData);

// A window icon of every image of an icon file; null when Qt reads none.
QIcon windowIcon(std::span<const std::uint8_t> icoData);

// The 16-pixel picture: of an icon its 16 x 16 image of the highest colour
// depth, else the nearest one scaled. On a screen scaled by 2 or more (ratio),
// its 32-pixel image drawn at 16, so that it stays sharp.
QPixmap smallPixmap(const Picture& picture, qreal ratio = 1.0);

}  // namespace vk::toolkit::qt
