#include "forms/Graphics.h"

#include <QFile>
#include <QPalette>
#include <QWidget>
#include <map>

#include "forms/IconImage.h"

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

void ApplyFont(QWidget& widget, const TFont& font) {
    widget.setFont(ToQFont(font));
    QPalette p = widget.palette();
    const QColor c = font.Color.Resolve(p);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::ButtonText, c);
    widget.setPalette(p);
}

void ApplyColor(QWidget& widget, TColor color) {
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, color.Resolve(p));
    widget.setPalette(p);
    widget.setAutoFillBackground(true);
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
    // Every window carries the same icon: it is decoded once.
    static std::map<std::string, QImage> decoded;
    auto it = decoded.find(path);
    if (it == decoded.end()) {
        QFile file(QString::fromStdString(path));
        QImage image;
        if (file.open(QIODevice::ReadOnly)) image = DecodeIconImage(file.readAll());
        if (image.isNull() && !image.load(QString::fromStdString(path), "ICO"))
            throw EInvalidOperation("Icon image is not valid");
        it = decoded.emplace(path, std::move(image)).first;
    }
    TIcon icon;
    icon.icon_ = QIcon(QPixmap::fromImage(it->second));
    return icon;
}
