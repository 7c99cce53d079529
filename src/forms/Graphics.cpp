#include "forms/Graphics.h"

#include <QPalette>

#include "runtime/Exception.h"

QColor TColor::Resolve(const QPalette& palette) const {
    switch (kind) {
        case Kind::BtnFace:
            return palette.color(QPalette::Button);
        case Kind::WindowText:
            return palette.color(QPalette::WindowText);
        case Kind::Rgb:
            break;
    }
    return QColor(r, g, b);
}

namespace {
void InsertSubstitutionsOnce() {
    static const bool done = [] {
        QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
        return true;
    }();
    (void)done;
}
}  // namespace

QFont ToQFont(const TFont& font) {
    InsertSubstitutionsOnce();
    QFont f(QString::fromStdString(font.Name));
    // A negative height is the character height in pixels; a positive one would be the cell
    // height, which the forms never use.
    f.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    f.setBold((font.Style & fsBold) != 0);
    f.setItalic((font.Style & fsItalic) != 0);
    return f;
}

QFont SansSerifFont(int pixelHeight, bool bold) {
    return ToQFont(TFont{"MS Sans Serif", -pixelHeight, bold ? fsBold : 0u, clWindowText});
}

TBitmap TBitmap::FromFile(const std::string& path) {
    TBitmap bitmap;
    if (!bitmap.image_.load(QString::fromStdString(path), "BMP"))
        throw EInvalidOperation("Bitmap image is not valid");
    return bitmap;
}

TIcon TIcon::FromFile(const std::string& path) {
    TIcon icon;
    QImage image;
    if (!image.load(QString::fromStdString(path), "ICO"))
        throw EInvalidOperation("Icon image is not valid");
    icon.icon_ = QIcon(QPixmap::fromImage(image));
    return icon;
}
