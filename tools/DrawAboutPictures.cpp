// Draws the About window's pictures into the folder given on the command line:
// logo.png (55 x 68), link.png and link-hover.png (193 x 30), and each again at twice
// the size for screens of twice the density (logo@2x.png, ...), drawn there, not scaled.
// The pictures are committed; tools/draw-pictures.sh reruns this when the maker's address
// or the look changes.

#include "app/AboutMaker.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

const QColor kDarkGreen(0, 135, 90);
const QColor kPanelGreen(216, 236, 224);
const QColor kHoverGreen(182, 221, 199);
const QColor kAddressGrey(96, 93, 92);

constexpr QSize kLogoSize(55, 68);
constexpr QSize kLinkSize(193, 30);
constexpr int kLinkCornerRadius = 6;
constexpr int kLinkTextMaxWidth = 177;
constexpr int kLinkFontLargestPixels = 16;

// An image of `size` logical pixels at `ratio` device pixels each, painted in logical pixels.
QImage NewImage(QSize size, qreal ratio, const QColor& background) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(background);
    return image;
}

// A Wi-Fi module with the maker's Z on its face, a USB plug below it and radio waves above.
QImage DrawLogo(qreal ratio) {
    QImage image = NewImage(kLogoSize, ratio, kDarkGreen);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen line(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);

    const QPointF waveCentre(27.5, 27.0);
    for (const qreal radius : {7.0, 13.0, 19.0}) {
        const QRectF circle(waveCentre.x() - radius, waveCentre.y() - radius, 2 * radius,
                            2 * radius);
        painter.drawArc(circle, 50 * 16, 80 * 16);
    }
    painter.setBrush(Qt::white);
    painter.drawEllipse(waveCentre, 1.6, 1.6);
    painter.setBrush(Qt::NoBrush);

    painter.drawRoundedRect(QRectF(12.5, 32.5, 30, 21), 4, 4);
    painter.drawPolyline(QPolygonF({{20.5, 37.5}, {34.5, 37.5}, {20.5, 48.5}, {34.5, 48.5}}));

    painter.drawRect(QRectF(19.5, 53.5, 16, 9));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(22.5, 56.5, 3, 3));
    painter.drawRect(QRectF(29.5, 56.5, 3, 3));
    return image;
}

QFont LinkFont(int pixels) {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The web address centred, grey, with the maker's name in it dark green.
void DrawAddress(QPainter& painter) {
    const QString host = QString::fromLatin1(AboutMaker::kWebHost);
    const QString name = QString::fromLatin1(AboutMaker::kMakerName).toLower();
    const qsizetype nameAt = host.indexOf(name);
    const QStringList parts = {host.left(nameAt), host.mid(nameAt, name.size()),
                               host.mid(nameAt + name.size())};

    int pixels = kLinkFontLargestPixels;
    while (pixels > 1 && QFontMetrics(LinkFont(pixels)).horizontalAdvance(host) > kLinkTextMaxWidth)
        --pixels;
    const QFont font = LinkFont(pixels);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    int x = (kLinkSize.width() - metrics.horizontalAdvance(host)) / 2;
    const int baseline = (kLinkSize.height() - metrics.height()) / 2 + metrics.ascent();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        painter.setPen(i == 1 ? kDarkGreen : kAddressGrey);
        painter.drawText(x, baseline, parts[i]);
        x += metrics.horizontalAdvance(parts[i]);
    }
}

QImage DrawLink(bool hover, qreal ratio) {
    QImage image = NewImage(kLinkSize, ratio, kPanelGreen);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (hover) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kHoverGreen);
        painter.drawRoundedRect(QRectF(QPointF(0, 0), kLinkSize), kLinkCornerRadius,
                                kLinkCornerRadius);
    }
    DrawAddress(painter);
    return image;
}

// Saves `name`.png, or `name`@2x.png for a picture drawn at twice the size.
bool Save(const QImage& image, const QDir& folder, const char* name) {
    const QString suffix = image.devicePixelRatio() > 1
                               ? QStringLiteral("@%1x.png").arg(image.devicePixelRatio())
                               : QStringLiteral(".png");
    const QString path = folder.filePath(QString::fromLatin1(name) + suffix);
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const qreal ratio : {1.0, 2.0}) {
        const bool saved = Save(DrawLogo(ratio), folder, "logo") &&
                           Save(DrawLink(false, ratio), folder, "link") &&
                           Save(DrawLink(true, ratio), folder, "link-hover");
        if (!saved)
            return 1;
    }
    return 0;
}
